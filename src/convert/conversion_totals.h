// What a converted map holds, counted from its layers by the tables that the
// section passes use: its crystals and ore, its landslide and lava-spread
// entries, and how many cells its layers hold against what the header says.
// A campaign's line for the map says them.
#pragma once

#include <cstdint>

#include "convert/grid_geometry.h"
#include "input/map_set.h"

struct ConversionTotals {
  std::int64_t crystals = 0;
  std::int64_t ore = 0;
  std::int64_t landslideEntries = 0;
  std::int64_t lavaSpreadEntries = 0;
  std::int64_t cells = 0;        // the cells the walk visits
  std::int64_t headerCells = 0;  // sourceWidth x sourceHeight
};

ConversionTotals countConversion(const MapSet& set, const GridGeometry& geometry);
