// The preview page of a level file: one self-contained HTML file that draws
// the tiles grid on a canvas, with a legend, totals, warnings and layers that
// can be switched on and off. The grids travel in the page as six bytes a
// cell in base64, so that millions of cells stay a page a browser opens.
#pragma once

#include <ostream>
#include <string_view>

#include "level/level_file.h"

// Writes the page of `level`, whose file is shown as `fileName`. Returns
// false when the stream failed.
bool writePreviewPage(const LevelFile& level, std::string_view fileName, std::ostream& out);
