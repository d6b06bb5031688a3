// The whole run: load the map set, refuse a header no grid can be made of,
// replace leveldata.txt, narrate the conversion, prompt and wait for a word.
// All I/O comes in through RunIo, so the run works on disk and in memory alike.
#pragma once

#include <cstdint>
#include <filesystem>
#include <istream>
#include <ostream>
#include <string>

#include "convert/grid_geometry.h"
#include "files/new_file.h"
#include "input/map_set.h"
#include "level/level_format.h"

enum class RunEnd {
  LoadFailed,   // a required layer missing or a size mismatch; leveldata.txt untouched
  MapRefused,   // the Surf.map header makes no grid; leveldata.txt untouched
  ListStopped,  // the width failure (see event_list_converter.h); leveldata.txt untouched
  Completed,    // the conversion ran, and a word (or the end of input) was read
};

struct RunIo {
  LayerReader readLayer;
  NewFileOpener openLevelFile;                      // makes the new leveldata.txt
  std::filesystem::path levelPath{kLevelFileName};  // the one it replaces
  std::ostream* console = nullptr;
  std::istream* input = nullptr;
};

// The entry routine. Every path ends normally; the tool's exit status is 0.
RunEnd runConversion(const RunIo& io);

// Why the Surf.map header of `surfSize` bytes makes no map: the message that
// ends the run, without a line end.
std::string refusalMessage(GeometryCheck check, std::int64_t surfSize,
                           const GridGeometry& geometry);

// What the run prints, before the prompt, when leveldata.txt did not take
// its place: one line.
std::string levelFileMessage(const FileOutcome& outcome);
