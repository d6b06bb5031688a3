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

#include "fuzz/fuzz_input.h"
#include "kit/run_properties.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const MemoryFolder folder = folderFromFuzzInput(data, size);
  const MemoryRun run = runInMemory(folder, "x\n", testing_support::kOldLevel);
  const std::string violation = testing_support::runPropertyViolation(folder, run);
  if (!violation.empty()) {
    std::fprintf(stderr, "property violated: %s\n", violation.c_str());
    std::abort();
  }
  return 0;
}
