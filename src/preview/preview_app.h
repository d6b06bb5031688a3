// The leveldata-preview program: reads its arguments, reads the level file,
// writes the page in one step and says what happened. Its files come
// through PreviewFiles, from the disk or, in the tests, from memory; the
// drawing of one level file into one page (page/level_page.h) is shared
// with the converter's campaign pages.
#pragma once

#include <filesystem>
#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <vector>

#include "cli/console_window.h"
#include "page/level_page.h"
#include "text/output_file.h"

constexpr int kPreviewWritten = 0;
constexpr int kPreviewFailed = 1;
constexpr int kPreviewBadUsage = 2;  // as for map2leveldata

// Where the level file comes from and the page goes.
struct PreviewFiles {
  // The level file's stream, or nullptr when it cannot be opened.
  std::function<std::shared_ptr<std::istream>(const std::filesystem::path& level)> openLevel;
  // A new page that takes the place of an older page only.
  std::function<NewFile(const std::filesystem::path& page)> openPage;
  // Whether two paths name one file, by any spelling, link or hard link.
  std::function<bool(const std::filesystem::path&, const std::filesystem::path&)> sameFile;
};

PreviewFiles diskPreviewFiles();

// Reads `level` and puts its page in place of `page`, or leaves `page` as it
// was and says why.
PageReport previewLevelFile(const std::filesystem::path& level, const std::filesystem::path& page,
                            const PreviewFiles& files);

// `arguments` excludes the program name. Messages go to `out`, errors to
// `errors`; with no argument at all (a double-click) it waits for a word on
// `input` before it returns, as the converter does, unless the console was
// closed from the start; with arguments (a drop) in a window of its own it
// waits for Enter. Returns the exit status.
int runPreview(const std::vector<std::filesystem::path>& arguments, std::ostream& out,
               std::ostream& errors, std::istream& input, const ConsoleSetting& setting = {},
               const PreviewFiles& files = diskPreviewFiles());
