/*
 * Checks the classifier that turns a cell's Surf, Dugg and Erod values into a tile code and the
 * text traced for it. The table fixes code and text for chosen combinations, fallbacks included.
 * Two sweeps over the whole range of Erod bytes then cover what a table cannot: that Surf 4 and 5
 * agree on the code, and that Erod values without a rule leave the ground tile as it is. The
 * classifier is called directly, with no map or folder.
 */
#include "convert/tile_classifier.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Surf and Dugg are whole two-byte cells, so a high byte counts: 260 is 256 + 4 and is unknown
// terrain, not dirt, and Dugg 256 is invalid although its low byte is 0. Erod is a single signed
// byte. Where erosion applies, 2, 4, 6 and 8 give the codes 10, 9, 8 and 7, which is 11 - erod /
// 2, and a hidden cavern adds 100: Erod 6 gives 8 in the open and 108 when hidden.
struct TileCase {
  int surf, dugg, erod;
  TileCode code;
  const char* text;
};

// Both fallbacks below yield code 1, the same as open ground without erosion, so the text is what
// tells them apart.
constexpr const char* kNoTile = "Oh no, couldn't find tile! Defaulting to ground";
constexpr const char* kInvalidDugg = "WARNING: Invalid dugg type Defaulting to ground";

// Written out from the tile decision table and its two erosion rules.
const TileCase kTileCases[] = {
    // Codes that ignore the cavern state and erosion.
    {1, 0, 0, 38, "Solid Rock"},
    {1, 5, 3, 38, "Solid Rock"},
    {2, 1, 0, 34, "Hard Rock"},
    {3, 2, 8, 30, "Loose Rock"},
    {8, 0, 0, 46, "Ore Seam"},
    {10, 3, 0, 42, "Crystal Seam"},
    {11, 256, 2, 50, "Recharge Seam"},
    // Surf 0: ground, by cavern state, with the ground wording.
    {0, 0, 0, 38, "Ground, but it depends on Dugg.map: Solid Rock"},
    {0, 1, 0, 1, "Ground, but it depends on Dugg.map: Ground, open cavern No Erosion"},
    {0, 1, 2, 10, "Ground, but it depends on Dugg.map: Ground, open cavern Pre-Erod 1"},
    {0, 1, 4, 9, "Ground, but it depends on Dugg.map: Ground, open cavern Pre-Erod 2"},
    {0, 1, 6, 8, "Ground, but it depends on Dugg.map: Ground, open cavern Pre-Erod 3"},
    {0, 1, 8, 7, "Ground, but it depends on Dugg.map: Ground, open cavern Pre-Erod 4"},
    {0, 1, 3, 1,
     "Ground, but it depends on Dugg.map: Ground, open cavern No pre-erosion, just ground"},
    {0, 1, -2, 1,
     "Ground, but it depends on Dugg.map: Ground, open cavern No pre-erosion, just ground"},
    {0, 2, 0, 101, "Ground, but it depends on Dugg.map: Hidden Ground. No Erosion"},
    {0, 2, 2, 110, "Ground, but it depends on Dugg.map: Hidden Ground. Pre-Erod 1"},
    {0, 2, 4, 109, "Ground, but it depends on Dugg.map: Hidden Ground. Pre-Erod 2"},
    {0, 2, 6, 108, "Ground, but it depends on Dugg.map: Hidden Ground. Pre-Erod 3"},
    {0, 2, 8, 107, "Ground, but it depends on Dugg.map: Hidden Ground. Pre-Erod 4"},
    {0, 2, 3, 101,
     "Ground, but it depends on Dugg.map: Hidden Ground. No pre-erosion, hidden ground"},
    {0, 3, 0, 12, "Ground, but it depends on Dugg.map: Ground, Slimy Slug Hole Should be 12."},
    {0, 4, 0, 112,
     "Ground, but it depends on Dugg.map: Ground, Hidden Slimy Slug Hole Should be 112"},
    {0, 5, 0, 1,
     "Ground, but it depends on Dugg.map: WARNING: Invalid dugg type Defaulting to ground"},
    {0, 256, 0, 1,
     "Ground, but it depends on Dugg.map: WARNING: Invalid dugg type Defaulting to ground"},
    // Surf 4: dirt; the open cavern text carries the Erod byte.
    {4, 0, 0, 26, "Dirt 2, Wall"},
    {4, 1, 0, 1, "Dirt 2, Open Cavern, 0No Erosion"},
    {4, 1, 2, 10, "Dirt 2, Open Cavern, 2Pre-Erod 1"},
    {4, 1, 8, 7, "Dirt 2, Open Cavern, 8Pre-Erod 4"},
    {4, 1, 1, 1, "Dirt 2, Open Cavern, 1No pre-erosion, standard tile"},
    {4, 1, 9, 1, "Dirt 2, Open Cavern, 9No pre-erosion, standard tile"},
    {4, 1, -1, 1, "Dirt 2, Open Cavern, -1No pre-erosion, standard tile"},
    {4, 2, 0, 101, "Dirt 1, Hidden Cavern, No Erosion"},
    {4, 2, 6, 108, "Dirt 1, Hidden Cavern, Pre-Erod 3"},
    {4, 2, 5, 101, "Dirt 1, Hidden Cavern, No pre-erosion, standard tile"},
    {4, 3, 0, 12, "Dirt 1, Slimy Slug Hole Should be 12."},
    {4, 4, 0, 112, "Dirt 1, Hidden Slimy Slug Hole Should be 112"},
    {4, 5, 0, 1, kInvalidDugg},
    {4, 256, 0, 1, kInvalidDugg},
    // Surf 5: the same codes, slightly different texts.
    {5, 0, 0, 26, "Dirt 2, Wall"},
    {5, 1, 0, 1, "Dirt 2, Open Cavern, No Erosion"},
    {5, 1, 2, 10, "Dirt 2, Open Cavern, Pre-Erod 1"},
    {5, 1, 7, 1, "Dirt 2, Open Cavern, No pre-erosion, standard tile"},
    {5, 2, 0, 101, "Dirt 1, Hidden Cavern No Erosion"},
    {5, 2, 4, 109, "Dirt 1, Hidden Cavern Pre-Erod 2"},
    {5, 2, 1, 101, "Dirt 1, Hidden Cavern No pre-erosion, standard tile"},
    {5, 2, 3, 101, "Dirt 1, Hidden Cavern No pre-erosion, standard tile"},
    {5, 3, 0, 12, "Dirt 1, Slimy Slug Hole Should be 12"},
    {5, 4, 0, 112, "Dirt 1, Hidden Slimy Slug Hole Should be 112"},
    {5, 9, 0, 1, kInvalidDugg},
    // Lava and water fall back to their plain tile.
    {6, 0, 0, 6, "Lava wall?? Uhh... let's go with regular lava"},
    {6, 1, 2, 6, "Lava, Open Cavern"},
    {6, 2, 0, 106, "Lava, Hidden Cavern Should be 106"},
    {6, 3, 0, 6, "I think you made a lava slimy slug hole Defaulting to lava"},
    {6, 4, 0, 6, "I think you made a lava slimy slug hole Defaulting to lava"},
    {6, 256, 0, 6, "I think you made a lava slimy slug hole Defaulting to lava"},
    {9, 0, 0, 11, "Water wall?? Uhh... let's go with regular water"},
    {9, 1, 0, 11, "Water, Open Cavern"},
    {9, 2, 4, 111, "Water, Hidden Cavern Should be 111"},
    {9, 3, 0, 11, "I think you made a water slimy slug hole Defaulting to water"},
    {9, 4, 0, 11, "I think you made a water slimy slug hole Defaulting to water"},
    {9, 256, 0, 11, "I think you made a water slimy slug hole Defaulting to water"},
    // Unknown terrain, including any Surf cell with a high byte.
    {7, 1, 0, 1, kNoTile},
    {12, 0, 0, 1, kNoTile},
    {255, 3, 0, 1, kNoTile},
    {256, 0, 0, 1, kNoTile},
    {260, 1, 2, 1, kNoTile},
    {0xffff, 1, 0, 1, kNoTile},
};

TEST(TileClassifier, FollowsTheDecisionTable) {
  for (const TileCase& c : kTileCases) {
    // Surf and Dugg are passed as they are, since narrowing them would hide the high-byte cases.
    // Erod is narrowed to the signed byte the classifier takes.
    const TileClassification result =
        classifyTile(c.surf, c.dugg, static_cast<std::int8_t>(c.erod));
    // Names the inputs for both checks below, as many rows share a code and the values alone would
    // not identify the one that failed.
    SCOPED_TRACE("surf " + std::to_string(c.surf) + " dugg " + std::to_string(c.dugg) + " erod " +
                 std::to_string(c.erod));
    EXPECT_EQ(result.code, c.code);
    std::string text;
    // The text arrives in pieces, and joining them makes the comparison independent of where the
    // classifier splits it.
    for (std::string_view piece : result.text) text += piece;
    EXPECT_EQ(text, c.text);
  }
}

// Compares codes and not texts, because the wording of the two differs slightly, for example in
// the open cavern text, where Surf 4 includes the Erod byte.
TEST(TileClassifier, SurfFourAndFiveAgreeOnEveryCode) {
  // The five cavern states 0 to 4, then two invalid values: 5, just past the range, and 256, whose
  // low byte alone would pass for 0.
  for (int dugg : {0, 1, 2, 3, 4, 5, 256}) {
    // The counter is an int because an int8_t cannot reach 128, so the loop would never end.
    for (int erod = -128; erod < 128; ++erod) {
      const auto e = static_cast<std::int8_t>(erod);
      EXPECT_EQ(classifyTile(4, dugg, e).code, classifyTile(5, dugg, e).code)
          << dugg << " " << erod;
    }
  }
}

TEST(TileClassifier, EveryOtherErodByteIsPlainGround) {
  // Erod bytes the rules do not name: 1, 3, 5, 7, 9 to 127 and every negative one.
  for (int erod = -128; erod < 128; ++erod) {
    // Skips 0, 2, 4, 6 and 8, which have outcomes of their own in the table, and leaves 251
    // values. The lower bound matters: without it the even negative bytes would be skipped too.
    if (erod >= 0 && erod <= 8 && erod % 2 == 0) continue;
    const auto e = static_cast<std::int8_t>(erod);
    // Surf 0 is tried both open and hidden, dirt with Surf 4 open and Surf 5 hidden. The two
    // remaining dirt pairs follow from the test above, which shows that 4 and 5 give the same
    // code.
    EXPECT_EQ(classifyTile(0, 1, e).code, 1) << erod;
    EXPECT_EQ(classifyTile(0, 2, e).code, 101) << erod;
    EXPECT_EQ(classifyTile(4, 1, e).code, 1) << erod;
    EXPECT_EQ(classifyTile(5, 2, e).code, 101) << erod;
  }
}

}  // namespace
