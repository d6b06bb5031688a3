#include "level/tile_kinds.h"

#include <gtest/gtest.h>

namespace {

// Each kind's name and colour, written out here from the preview's legend;
// a swap of two kinds' colours, or of a hidden kind's corner, shows.
TEST(TileKinds, EachCodeHasItsOwnNameAndColour) {
  struct Case {
    TileCode code;
    const char* name;
    const char* colour;
    bool hidden;
  };
  const Case cases[] = {
      {1, "Ground", "#c8a46e", false},
      {6, "Lava", "#ff3b00", false},
      {7, "Ground, pre-eroded 4", "#ec522a", false},
      {8, "Ground, pre-eroded 3", "#e66c3a", false},
      {9, "Ground, pre-eroded 2", "#e0844a", false},
      {10, "Ground, pre-eroded 1", "#d99a5a", false},
      {11, "Water", "#2f7fe0", false},
      {12, "Slimy slug hole", "#8e44ad", false},
      {26, "Dirt", "#8b5a2b", false},
      {30, "Loose rock", "#9a8f80", false},
      {34, "Hard rock", "#5e554b", false},
      {38, "Solid rock", "#2b2b2b", false},
      {42, "Crystal seam", "#3ad14a", false},
      {46, "Ore seam", "#b8732e", false},
      {50, "Recharge seam", "#f2d400", false},
      {101, "Hidden ground", "#c8a46e", true},
      {106, "Hidden lava", "#ff3b00", true},
      {111, "Hidden water", "#2f7fe0", true},
      {112, "Hidden slimy slug hole", "#8e44ad", true},
      {107, "Hidden ground, pre-eroded 4", "#ec522a", true},
      // A rock kind has no hidden counterpart, so its code plus 100 is unknown.
      {138, "Unknown code 138", "#808080", false},
      {77, "Unknown code 77", "#808080", false},
      {-1, "Unknown code -1", "#808080", false},
  };
  for (const Case& c : cases) {
    const TileStyle style = tileStyle(c.code);
    EXPECT_EQ(style.name, c.name) << c.code;
    EXPECT_EQ(style.colour, c.colour) << c.code;
    EXPECT_EQ(style.hidden, c.hidden) << c.code;
  }
}

}  // namespace
