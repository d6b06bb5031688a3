// The body of the height section: each cell's height relative to the map's
// first cell, times 40, in a grid one column and one row larger than the
// others, whose margins repeat the last height.
#pragma once

#include <cstdint>

#include "convert/grid_geometry.h"
#include "text/text_sink.h"
#include "input/map_set.h"

constexpr std::int32_t kHeightScale = 40;

// The first byte of High.map's first cell, signed; 0 without High.map or cells.
std::int8_t referenceHeight(const MapSet& set);

void writeHeightSection(LevelText& level, ConsoleTrace& trace, const MapSet& set,
                        const GridGeometry& geometry);
