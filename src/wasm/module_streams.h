// The streams between the module and its host during a run: the narration
// out through standard output (WASI fd_write on descriptor 1), the level
// file out through the host's level_write and back in through its
// level_read, each in the blocks the run makes, so that the module never
// holds either whole; and the layers the host set, lent to the run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "input/map_set.h"
#include "text/byte_stream.h"
#include "text/output_file.h"

// The narration, handed to standard output in the blocks the trace makes.
ByteSink standardOutput();

// The level file of the last run, read back from the host a block at a
// time, straight into the reader's own block.
struct LevelInput {
  bool overran = false;  // the host claimed more bytes than the room it was given
};
ByteSource levelInput(LevelInput& input);

// A layer the host set, lent to the run as it is: no copy.
LayerOutcome layerFromHost(const std::string& fileName, std::optional<std::int64_t> expectedSize,
                           MapLayer& layer);

// The level file, handed to the host as the writers make it (the text sink
// before it already gathers its bytes into blocks); the host holds it, and
// it is in place whenever it is complete.
NewFile levelToHost();
