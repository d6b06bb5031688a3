// libFuzzer target: any bytes as a level file. Reading ends in a level or a
// clean error; a level that reads always makes a page of the size foretold,
// within 8 bytes a byte of input plus the page itself; and every count a
// warning names is the true one. It runs under UBSan, so no count overflows.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>

#include "level/level_file.h"
#include "page/page_template.h"
#include "page/page_writer.h"
#include "text/stream_bytes.h"

namespace {

// "... rowcount says N; ..." and "... rowcount + 1 says N; ...", and the
// same for colcount, must name the count or the count plus 1, in 64 bits.
bool countsAreTrue(const LevelFile& level) {
  const auto check = [&](const std::string& warning, const char* key,
                         const std::optional<std::int32_t>& count) {
    for (const bool plusOne : {false, true}) {
      const std::string said = std::string(key) + (plusOne ? " + 1" : "") + " says ";
      const std::size_t at = warning.find(said);
      if (at == std::string::npos) continue;
      if (!count) return false;
      const std::string expected = std::to_string(std::int64_t{*count} + (plusOne ? 1 : 0));
      const std::size_t from = at + said.size();
      if (warning.substr(from, warning.find(';', from) - from) != expected) return false;
    }
    return true;
  };
  for (const std::string& w : level.warnings) {
    if (!check(w, "rowcount", level.rowcount) || !check(w, "colcount", level.colcount)) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  LevelFile level;
  LevelReadError error;
  if (!readLevelFile(streamSource(in), level, error)) {
    if (!error.outOfMemory && (error.line < 1 || error.expected.empty() || error.found.empty())) {
      std::fprintf(stderr, "an error without its line, expectation or finding\n");
      std::abort();
    }
    return 0;
  }
  if (!countsAreTrue(level)) {
    std::fprintf(stderr, "a warning names a count the file does not hold\n");
    std::abort();
  }
  std::ostringstream page;
  const PreviewPage prepared = preparePreviewPage(level, {"fuzz.txt", "fuzz.png", ""});
  if (writePreviewPage(level, prepared, streamSink(&page)) != PageWrite::Written ||
      page.str().size() != prepared.bytes || page.str().find("</html>") == std::string::npos) {
    std::fprintf(stderr, "a level that read made no whole page\n");
    std::abort();
  }
  if (page.str().size() > 8 * size + kPreviewPageTemplate.size() + (std::size_t{64} << 10)) {
    std::fprintf(stderr, "a page larger than its input allows\n");
    std::abort();
  }
  return 0;
}
