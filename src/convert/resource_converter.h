// The body of the resources section: a crystals grid, the "ore:" line and an
// ore grid, both looked up from each Cror.map cell's first byte in one table.
#pragma once

#include "convert/grid_geometry.h"
#include "input/map_set.h"
#include "text/text_sink.h"

// Writes nothing at all without Cror.map.
void writeResourcesSection(LevelText& level, ConsoleTrace& trace, const MapSet& set,
                           const GridGeometry& geometry);
