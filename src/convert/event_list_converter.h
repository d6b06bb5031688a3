// The bodies of the landslidefrequency and lavaspread sections: one line of
// "column,row/" entries for the marked cells of Fall.map (their four edge
// neighbours) or of Erod.map (the cells themselves).
#pragma once

#include <cstdint>
#include <string_view>

#include "convert/grid_geometry.h"
#include "convert/needs_look.h"
#include "input/map_set.h"
#include "text/text_sink.h"

enum class EventKind { Landslide, LavaSpread };

// How a list pass ended. Stopped is the width failure: the column count went
// past sourceWidth, which happens only for a width below 1. The run refuses
// such headers before it writes (gridGeometryFromSurf), so no run reaches
// it; the pass keeps the check so that it stays right for any geometry it is
// given, and the driver keeps its answer to it: the old level file stays.
enum class ListEnd { Completed, Stopped };

constexpr std::string_view kWidthFailure = "What?? How'd we get to bigger than xsize??";

// The layer of a kind, and how many entries one marked cell of it adds: a
// landslide names the four cells beside it, lava spread the cell itself.
LayerId eventLayer(EventKind kind);
std::int64_t entriesPerMark(EventKind kind);

// Writes the list without any line end. Writes nothing when the kind's layer
// is absent. A mark whose entries name a cell off the map is noted in
// `looks`, when given.
ListEnd writeEventList(LevelText& level, ConsoleTrace& trace, const MapSet& set,
                       const GridGeometry& geometry, EventKind kind, NeedsLook* looks = nullptr);
