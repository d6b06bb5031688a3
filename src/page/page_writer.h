// The preview page of a level file: one self-contained HTML file that draws
// the tiles grid on a canvas, with a legend, totals, warnings and layers that
// can be switched on and off. The page's HTML, CSS and script are files of
// their own (preview_page.html and the shared drawing), embedded at build
// time; the level goes in as the page's data (page_data.h) and its cells
// (cell_encoding.h), both written as they are made.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "level/level_file.h"
#include "page/level_summary.h"
#include "page/page_looks.h"
#include "text/byte_stream.h"

// The page's names, UTF-8: the level file's, the one its "Save picture"
// button gives the picture, and the heading that tells its tab apart.
struct PageNames {
  std::string file;
  std::string picture;
  std::string heading;  // the page's title: "Level1 — leveldata.txt"; the file's name when empty
};

// The names of the page of the level file `file` (its name, "mymap.txt"),
// whose name without its extension is `stem` and which lies in the folder
// `folder`. Every map's level file is called leveldata.txt, so for one of
// those its folder tells the maps apart: "Level1.png" and "Level1 —
// leveldata.txt"; any other file goes by its own name: "mymap.png" and
// "mymap.txt".
PageNames pageNamesOf(std::string_view file, std::string_view stem, std::string_view folder);

// What a page will be, worked out before a byte of it is written.
struct PreviewPage {
  LevelSummary summary;
  PageNames names;
  PageLooks looks;
  std::uint64_t dataBytes = 0;  // of the page's data
  std::uintmax_t bytes = 0;     // of the whole page
};

PreviewPage preparePreviewPage(const LevelFile& level, const PageNames& names,
                               const PageLooks& looks = {});

enum class PageWrite {
  Written,
  SinkFailed,
  OutOfMemory,  // the cells' flags found no memory
};

PageWrite writePreviewPage(const LevelFile& level, const PreviewPage& page, ByteSink sink);
