// A small level file made to reach every corner of the page: each flag, a
// short row, values beyond a drawn cell's bytes, entries off the grid, hidden
// tiles and a margin row. What each cell holds is written out beside it.
#pragma once

#include <string>

namespace testing_support {

// Row 0: ground (landslide, 1 crystal, height -40), hidden ground (height
// 32767), hidden slug hole (300 crystals, 2 ore, height 40000), hidden lava
// (lava spread, height -50000). Row 1, short: lava (height 7, 2 crystals),
// hidden water (landslide and lava spread, 3 crystals, no height). Row 2, a
// solid-rock margin row with 4 ore a cell; its first cell is in the
// lava-spread list. The lists also name cells off the grid.
const std::string kCraftedLevel =
    "info{\nrowcount:2\ncolcount:4\n}\n"
    "tiles{\n1,101,112,106,\n6,111,\n38,38,38,38,\n}\n"
    "height{\n-40,32767,40000,-50000,\n7,\n}\n"
    "resources{\ncrystals:\n1,0,300,0,\n2,3,\nore:\n0,-5,2,0,\n0,0,\n4,4,4,4,\n}\n"
    "landslidefrequency{\n20:0,0/5,5/-1,0/1,1/2,1/\n}\n"
    "lavaspread{\n60:3,0/0,2/1,1/\n}\n";

}  // namespace testing_support
