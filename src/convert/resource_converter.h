// The body of the resources section: a crystals grid, the "ore:" line and an
// ore grid, both looked up from each Cror.map cell's first byte in one table.
#pragma once

#include <cstdint>

#include "convert/grid_geometry.h"
#include "convert/needs_look.h"
#include "input/map_set.h"
#include "text/text_sink.h"

// The crystals and ore that one resource code counts.
struct ResourceCounts {
  std::int32_t crystals = 0;
  std::int32_t ore = 0;
};
ResourceCounts resourceCounts(std::uint8_t code);

// Writes nothing at all without Cror.map. A code no rule names, and one
// named 25 crystals that counts 11, is noted in `looks`, when given.
void writeResourcesSection(LevelText& level, ConsoleTrace& trace, const MapSet& set,
                           const GridGeometry& geometry, NeedsLook* looks = nullptr);
