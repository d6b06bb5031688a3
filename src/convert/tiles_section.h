// The body of the tiles section: every source cell's tile code in the padded
// grid, solid rock in the margin, and one console line per cell.
#pragma once

#include "convert/grid_geometry.h"
#include "input/map_set.h"
#include "text/text_sink.h"

void writeTilesSection(LevelText& level, ConsoleTrace& trace, const MapSet& set,
                       const GridGeometry& geometry);
