// The whole run: load the map set, refuse a header no grid can be made of,
// replace leveldata.txt, narrate the conversion, prompt and wait for a word.
// All I/O comes in through RunIo, so the run works on disk and in memory alike.
#pragma once

#include <istream>
#include <ostream>

#include "app/level_data_writer.h"
#include "convert/event_list_converter.h"
#include "convert/grid_geometry.h"
#include "input/map_set.h"
#include "text/text_sink.h"

enum class RunEnd {
  LoadFailed,   // a required layer missing or a size mismatch; leveldata.txt untouched
  MapRefused,   // the Surf.map header makes no grid; leveldata.txt untouched
  ListStopped,  // the width failure (no accepted header reaches it); leveldata.txt untouched
  Completed,    // the file is complete and a word (or the end of input) was read
};

struct RunIo {
  LayerReader readLayer;
  LevelDestination level;  // leveldata.txt in the current folder unless told otherwise
  std::ostream* console = nullptr;
  std::istream* input = nullptr;
};

// The entry routine. Every path ends normally; the tool's exit status is 0.
RunEnd runConversion(const RunIo& io);
