// The leveldata-preview program: reads its arguments, reads the level file,
// writes the page in one step and says what happened. The drawing of one
// level file into one page (level_page.h) is shared with the converter's
// campaign pages.
#pragma once

#include <filesystem>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "cli/console_window.h"
#include "preview/level_page.h"

constexpr int kPreviewWritten = 0;
constexpr int kPreviewFailed = 1;
constexpr int kPreviewBadUsage = 2;  // as for map2leveldata

// The name "Save picture" gives the picture of `level`: its folder's name
// for a leveldata.txt ("Level1.png"), else its own ("mymap.png").
std::string pictureName(const std::filesystem::path& level);

// The page's heading and title, which tell open tabs apart: the map folder's
// name, then the file's, for a leveldata.txt ("Level1 — leveldata.txt");
// else the file's own name ("mymap.txt").
std::string pageHeading(const std::filesystem::path& level);

// leveldata.txt gives leveldata.html beside it.
std::filesystem::path defaultPagePath(const std::filesystem::path& level);

// The page's names for the level file at `level`.
PageNames pageNamesFor(const std::filesystem::path& level);

// Reads `level` and puts its page in place of `page`, or leaves `page` as it
// was and says why. An existing `page` is replaced only when it is a page.
PageReport previewLevelFile(const std::filesystem::path& level, const std::filesystem::path& page);

// `arguments` excludes the program name. Messages go to `out`, errors to
// `errors`; with no argument at all (a double-click) it waits for a word on
// `input` before it returns, as the converter does, unless the console was
// closed from the start; with arguments (a drop) in a window of its own it
// waits for Enter. Returns the exit status.
int runPreview(const std::vector<std::filesystem::path>& arguments, std::ostream& out,
               std::ostream& errors, std::istream& input, const ConsoleSetting& setting = {});
