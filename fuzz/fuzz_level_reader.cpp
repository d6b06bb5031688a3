// libFuzzer target: any bytes as a level file. Reading ends in a level or a
// clean error, and a level that reads always makes a page.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "level/level_file.h"
#include "preview/page_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  LevelFile level;
  LevelReadError error;
  if (!readLevelFile(in, level, error)) {
    if (error.line < 1 || error.expected.empty() || error.found.empty()) {
      std::fprintf(stderr, "an error without its line, expectation or finding\n");
      std::abort();
    }
    return 0;
  }
  std::ostringstream page;
  const PreviewPage prepared = preparePreviewPage(level, "fuzz.txt");
  if (!writePreviewPage(level, prepared, page) || page.str().size() != prepared.bytes ||
      page.str().find("</html>") == std::string::npos) {
    std::fprintf(stderr, "a level that read made no whole page\n");
    std::abort();
  }
  return 0;
}
