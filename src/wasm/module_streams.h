// The streams between the module and its host during a run: the narration
// out through standard output (WASI fd_write on descriptor 1), the level
// file out through the host's level_write and back in through its
// level_read, each in the blocks the run makes, so that the module never
// holds either whole; and the layers the host set, lent to the run.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "input/map_set.h"
#include "text/output_file.h"

// The narration, handed to standard output in the blocks the trace makes.
struct StandardOutput : std::streambuf {
  std::streamsize xsputn(const char* data, std::streamsize size) override;
  int_type overflow(int_type c) override;
  int sync() override;
};

// The level file, handed to the host as the writers make it; the text sink
// before it already gathers its bytes into blocks.
struct LevelOutput : std::streambuf {
  std::streamsize xsputn(const char* data, std::streamsize size) override;
  int_type overflow(int_type c) override;
};

// The level file of the last run, read back from the host a block at a time.
// Its block is on the heap: the module's stack is 64 KiB in all.
struct LevelInput : std::streambuf {
  static constexpr std::size_t kBlockSize = std::size_t{64} * 1024;
  std::vector<char> block = std::vector<char>(kBlockSize);
  bool overran = false;  // the host claimed more bytes than the room it was given
  int_type underflow() override;
};

// A layer the host set, lent to the run as it is: no copy.
LayerOutcome layerFromHost(const std::string& fileName, std::optional<std::int64_t> expectedSize,
                           MapLayer& layer);

// The host holds the level file; it is in place whenever it is complete.
NewFile levelToHost(std::ostream& stream);
