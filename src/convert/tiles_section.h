// The body of the tiles section: every source cell's tile code in the padded
// grid, solid rock in the margin, and one console line per cell; each cell
// whose code is a default or a guess is noted in `looks`, when given.
#pragma once

#include "convert/grid_geometry.h"
#include "convert/needs_look.h"
#include "input/map_set.h"
#include "text/text_sink.h"

void writeTilesSection(LevelText& level, ConsoleTrace& trace, const MapSet& set,
                       const GridGeometry& geometry, NeedsLook* looks = nullptr);
