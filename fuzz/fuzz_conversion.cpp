// libFuzzer target: the whole run, in memory, on layers made from the input.
//
// Input: [0] bits 0-5 which of the six layers exist, bit 6 set Surf.map's
// width and height from [1] and [2], bit 7 give layer [5] % 6 one byte more
// (or less) than the others; [3..4] the common layer size, little-endian,
// below 4113; [6..] the layers' bytes one after another, zeros past the end.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>

#include "campaign/campaign_run.h"
#include "fuzz/fuzz_input.h"
#include "kit/memory_map.h"
#include "kit/run_properties.h"
#include "kit/worked_example.h"
#include "text/exit_word.h"
#include "text/stream_bytes.h"

namespace {

// Keeps the end of what the console is given: every run property reads the
// console's end and nothing before it, so the rest is formatted, then
// dropped, instead of stored.
struct ConsoleTail : std::streambuf {
  static constexpr std::size_t kKept = 256;
  std::string tail;
  std::streamsize xsputn(const char* data, std::streamsize size) override {
    const auto n = static_cast<std::size_t>(size);
    if (n >= kKept) {
      tail.assign(data + n - kKept, kKept);
    } else {
      tail.append(data, n);
      if (tail.size() > 2 * kKept) tail.erase(0, tail.size() - kKept);
    }
    return size;
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    xsputn(&ch, 1);
    return c;
  }
};

struct MapResult {
  std::string line;
  std::string level;
  bool operator==(const MapResult&) const = default;
};

// Two maps run one after the other as a campaign runs them, with no
// narration: each one's line and level file.
std::pair<MapResult, MapResult> campaignRun(const MemoryFolder& first, const MemoryFolder& second) {
  std::ostringstream console;
  const CampaignOptions options{false, false, false};
  std::pair<MapResult, MapResult> results;
  const MapRun a = runMap(memoryMap("M", first, results.first.level), options, console);
  results.first.line = mapLine(a);
  const MapRun b = runMap(memoryMap("M", second, results.second.level), options, console);
  results.second.line = mapLine(b);
  return results;
}

void fail(const char* what) {
  std::fprintf(stderr, "property violated: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const MemoryFolder folder = folderFromFuzzInput(data, size);
  MemoryRun run;
  run.level = testing_support::kOldLevel;
  ConsoleTail tail;
  std::ostream console(&tail);
  std::istringstream input("x\n");
  const RunIo io{memoryLayerReader(folder), memoryFileOpener(run.level), streamSink(&console),
                 [&console, &input] { promptAndWait(console, input); }};
  run.end = runConversion(io).end;
  run.console = std::move(tail.tail);
  const std::string violation = testing_support::runPropertyViolation(folder, run);
  if (!violation.empty()) fail(violation.c_str());
  // One map's fault never changes another's result, in either order: the
  // input's map first, then after the worked example, which runs alone once.
  static const MemoryFolder worked = testing_support::workedExampleFolder();
  static const MapResult workedAlone = campaignRun(worked, worked).first;
  const auto [folderFirst, workedAfter] = campaignRun(folder, worked);
  if (!(workedAfter == workedAlone)) fail("a map changed the next one's result");
  if (!(campaignRun(worked, folder).second == folderFirst)) {
    fail("a map's result depends on the map before it");
  }
  return 0;
}
