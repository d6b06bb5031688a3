// The body of the height section: each cell's height relative to the map's
// first cell, times 40, in a grid one column and one row larger than the
// others, whose margins repeat the last height.
#pragma once

#include "convert/grid_geometry.h"
#include "input/map_set.h"
#include "text/text_sink.h"

void writeHeightSection(LevelText& level, ConsoleTrace& trace, const MapSet& set,
                        const GridGeometry& geometry);
