// A whole run against layers held in memory, with the level file, console and
// input as strings: the same code path as on disk, for tests, fuzzing and
// benchmarks.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/conversion_driver.h"

// The layer files of a folder, by LayerId; an empty slot is a missing file.
using MemoryFolder = std::array<std::optional<std::vector<std::uint8_t>>, kLayerCount>;

struct MemoryRun {
  RunEnd end = RunEnd::LoadFailed;
  std::string console;
  // The folder's leveldata.txt: what it held before the run, replaced only
  // by a run that completes and writes it whole.
  std::string level;
};

LayerReader memoryLayerReader(const MemoryFolder& folder);

// A run in a folder whose leveldata.txt holds `oldLevel` (empty: none).
MemoryRun runInMemory(const MemoryFolder& folder, std::string_view input = {},
                      std::string_view oldLevel = {});

// The same, into `run`, whose `level` is the old level file: for callers that
// make many runs.
void runInMemory(const MemoryFolder& folder, std::string_view input, MemoryRun& run);
