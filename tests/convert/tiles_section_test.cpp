/*
 * Checks the tiles section through the two outputs it produces, the console trace and the rows of
 * the level text. Each test puts small Surf, Dugg and Erod layers into an in-memory folder, runs
 * the section over it once and compares the captured text. The expectations tie each cell's three
 * values to one tile number, and pin the 38s that pad the grid.
 */
#include "convert/tiles_section.h"

#include <gtest/gtest.h>

#include "kit/map_builder.h"

namespace {

using namespace testing_support;

Captured tilesOf(const MemoryFolder& folder) {
  return captureSection(folder, writeTilesSection);
}

TEST(TilesSection, TracesEachCellsBytesThenItsClassification) {
  MemoryFolder folder;
  // The last cell's Dugg.map value is 257 (bytes 1 and 1): not open cavern.
  slot(folder, LayerId::Surf) = makeLayer(7, 1, {1, 4, 5, 0, 260, 255, 4});
  slot(folder, LayerId::Dugg) = makeLayer(7, 1, {0, 1, 1, 2, 0, 3, 257});
  slot(folder, LayerId::Erod) = makeLayer(7, 1, {0, 2, 2, 8, 0, 0, 0});
  const Captured out = tilesOf(folder);
  // Each value shows as its low byte, then its high byte, unpadded: 260 is 4 and 1, so "41". Bytes
  // are signed, so 255 gives "-10". One DING marks the single column added to reach 8.
  EXPECT_EQ(out.console,
            "10   00   00   Solid Rock\n"
            "40   10   20   Dirt 2, Open Cavern, 2Pre-Erod 1\n"
            "50   10   20   Dirt 2, Open Cavern, Pre-Erod 1\n"
            "00   20   80   Ground, but it depends on Dugg.map: Hidden Ground. Pre-Erod 4\n"
            "41   00   00   Oh no, couldn't find tile! Defaulting to ground\n"
            "-10   30   00   Oh no, couldn't find tile! Defaulting to ground\n"
            "40   11   00   WARNING: Invalid dugg type Defaulting to ground\n"
            "DING " +
                repeat("Row adding in y...\n", 7));
  // Unknown tiles and the invalid Dugg value all end as 1, ground.
  EXPECT_EQ(out.level, "38,10,10,107,1,1,1,38,\r\n" + repeat("38,38,38,38,38,38,38,38,\r\n", 7));
}

TEST(TilesSection, OnlyTheErodLowByteCounts) {
  MemoryFolder folder;
  slot(folder, LayerId::Surf) = makeLayer(1, 1, {4});
  slot(folder, LayerId::Dugg) = makeLayer(1, 1, {1});
  // 258 is bytes 2 and 1: the trace shows "21", yet the tile is 10, as for a plain 2.
  slot(folder, LayerId::Erod) = makeLayer(1, 1, {258});
  const Captured out = tilesOf(folder);
  EXPECT_EQ(out.console.substr(0, out.console.find('\n')),
            "40   10   21   Dirt 2, Open Cavern, 2Pre-Erod 1");
  EXPECT_EQ(out.level.substr(0, 3), "10,");
}

TEST(TilesSection, WithoutErodNoCellIsPreEroded) {
  MemoryFolder folder;
  slot(folder, LayerId::Surf) = makeLayer(4, 1, {0, 0, 4, 5});
  slot(folder, LayerId::Dugg) = makeLayer(4, 1, {1, 2, 1, 2});
  const Captured out = tilesOf(folder);
  EXPECT_EQ(out.console,
            "00   10   00   Ground, but it depends on Dugg.map: Ground, open cavern No Erosion\n"
            "00   20   00   Ground, but it depends on Dugg.map: Hidden Ground. No Erosion\n"
            "40   10   00   Dirt 2, Open Cavern, 0No Erosion\n"
            "50   20   00   Dirt 1, Hidden Cavern No Erosion\n"
            "DING DING DING DING " +
                repeat("Row adding in y...\n", 7));
  // Without erosion, open cells give 1 and hidden ones 101, whether Surf is 0, 4 or 5.
  EXPECT_EQ(out.level.substr(0, out.level.find('\r')), "1,101,1,101,38,38,38,38,");
}

TEST(TilesSection, FortyByFortyMapHasASolidRockMargin) {
  std::vector<int> surf(1600, 2);  // hard rock
  MemoryFolder folder;
  slot(folder, LayerId::Surf) = makeLayer(40, 40, surf);
  slot(folder, LayerId::Dugg) = makeLayer(40, 40, std::vector<int>(1600, 0));
  const Captured out = tilesOf(folder);
  // 40 is already a multiple of 8, yet the grid still grows to 48.
  const std::string sourceRow = repeat("34,", 40) + repeat("38,", 8) + "\r\n";
  EXPECT_EQ(out.level, repeat(sourceRow, 40) + repeat(repeat("38,", 48) + "\r\n", 8));
}

}  // namespace
