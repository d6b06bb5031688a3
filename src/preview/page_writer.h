// The preview page of a level file: one self-contained HTML file that draws
// the tiles grid on a canvas, with a legend, totals, warnings and layers that
// can be switched on and off. The page's HTML, CSS and script are one file
// of their own (preview_page.html); the level goes in as the page's data
// (page_data.h) and its cells (cell_encoding.h).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "level/level_file.h"
#include "preview/level_summary.h"

// All of a page but its cells, which are encoded as they are written.
struct PreviewPage {
  LevelSummary summary;
  std::string data;
  std::uintmax_t bytes = 0;  // what the whole page will take
};

// The page's names, UTF-8: the level file's, the one its "Save picture"
// button gives the picture, and the heading that tells its tab apart.
struct PageNames {
  std::string file;
  std::string picture;
  std::string heading;  // the page's title: "Level1 — leveldata.txt"; the file's name when empty
};

PreviewPage preparePreviewPage(const LevelFile& level, const PageNames& names);

// Returns false when the stream failed.
bool writePreviewPage(const LevelFile& level, const PreviewPage& page, std::ostream& stream);
