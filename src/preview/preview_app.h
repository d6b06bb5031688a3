// The leveldata-preview program: reads its arguments, reads the level file,
// writes the page in one step and says what happened. The drawing of one
// level file into one page is shared with the converter's --preview.
#pragma once

#include <filesystem>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "files/new_file.h"
#include "level/level_file.h"

constexpr int kPreviewWritten = 0;
constexpr int kPreviewFailed = 1;

// How drawing one level file went.
struct PagePreview {
  bool written = false;
  std::string message;  // one line with its line end: "Wrote ...", or why no page was written
  std::size_t rows = 0;
  std::size_t warnings = 0;
};

// The name "Save picture" gives the picture of `level`: its folder's name
// for a leveldata.txt ("Level1.png"), else its own ("mymap.png").
std::string pictureName(const std::filesystem::path& level);

// leveldata.txt gives leveldata.html beside it.
std::filesystem::path defaultPagePath(const std::filesystem::path& level);

// Reads `level` and puts its page in place of `page`, or leaves `page` as it
// was and says why.
PagePreview previewLevelFile(const std::filesystem::path& level, const std::filesystem::path& page);

// The same in two steps, for a caller that wants the level too: reads the
// level file (false, with the one-line `message`, when it is no level
// file), then puts the page of what it read in place.
bool readLevelForPreview(const std::filesystem::path& levelPath, LevelFile& level,
                         std::string& message);
PagePreview writePreviewFor(const LevelFile& level, const std::filesystem::path& levelPath,
                            const std::filesystem::path& page);

// Why a page did not take the place of `page`, as one line without its end:
// "Couldn't write view.html: Putting ... failed: Is a directory."
std::string pageNotWritten(const std::filesystem::path& page, const FileOutcome& outcome);

// `arguments` excludes the program name. Messages go to `out`, errors to
// `errors`; with no argument at all (a double-click) it waits for a word on
// `input` before it returns, as the converter does. Returns the exit status.
int runPreview(const std::vector<std::filesystem::path>& arguments, std::ostream& out,
               std::ostream& errors, std::istream& input);
