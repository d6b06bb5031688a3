// The body of the resources section: a crystals grid, the "ore:" line and an
// ore grid, both looked up from each Cror.map cell's first byte in one table.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "convert/grid_geometry.h"
#include "text/text_sink.h"
#include "input/map_set.h"

enum class ResourceKind { Crystals, Ore };

// What one resource code means to each pass.
struct ResourceEntry {
  std::int32_t crystals = 0;
  std::string_view crystalsText;
  std::int32_t ore = 0;
  std::string_view oreText;
};

// One entry per code 0 to 255, looked up by the unsigned first byte.
using ResourceCodeTable = std::array<ResourceEntry, 256>;
const ResourceCodeTable& resourceCodeTable();

// Writes nothing at all without Cror.map.
void writeResourcesSection(LevelText& level, ConsoleTrace& trace, const MapSet& set,
                           const GridGeometry& geometry);
