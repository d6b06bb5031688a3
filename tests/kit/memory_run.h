// A whole run against layers held in memory, with the level file, console and
// input as strings: the same code path as on disk, for tests, fuzzing and
// benchmarks. The level file goes through a memory opener that can be made
// to fail at any step of a new file's life.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/map_set.h"
#include "run/conversion_driver.h"
#include "text/output_file.h"

// The layer files of a folder, by LayerId; an empty slot is a missing file.
using MemoryFolder = std::array<std::optional<std::vector<std::uint8_t>>, kLayerCount>;

LayerReader memoryLayerReader(const MemoryFolder& folder);

// The layer files that lie in `folder` on disk.
MemoryFolder readMapFolder(const std::filesystem::path& folder);

// A present layer holding `bytes`.
MapLayer layerFromBytes(const std::string& fileName, const std::vector<std::uint8_t>& bytes);

// Where a memory file fails, if anywhere.
struct FileFault {
  enum class At {
    Nowhere,
    Create,    // it cannot be made
    Write,     // its stream takes `room` bytes, then fails
    Flush,     // its stream's flush fails
    Close,     // every byte is written, then its close fails
    Rename,    // it cannot be put in place
    ReadOnly,  // the destination is marked read-only
  };
  At at = At::Nowhere;
  std::size_t room = 0;
};

// New files that live in `file`: a complete one replaces it whole, any other
// outcome leaves it as it was. `shown` is the file as failures name it.
NewFileOpener memoryFileOpener(std::string& file, FileFault fault = {},
                               const std::string& shown = "leveldata.txt");

struct MemoryRun {
  RunEnd end = RunEnd::LoadFailed;
  std::string console;
  // The folder's leveldata.txt: what it held before the run, replaced only
  // by a run that completes and writes it whole.
  std::string level;
};

// A run in a folder whose leveldata.txt holds `oldLevel` (empty: none).
MemoryRun runInMemory(const MemoryFolder& folder, std::string_view input = {},
                      std::string_view oldLevel = {}, FileFault fault = {});

// The same, into `run`, whose `level` is the old level file: for callers that
// make many runs.
void runInMemory(const MemoryFolder& folder, std::string_view input, MemoryRun& run,
                 FileFault fault = {});
