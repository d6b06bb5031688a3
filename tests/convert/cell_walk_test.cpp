/*
 * Checks how a cell walk steps through a map layer, whose byte count and not its height decides
 * how many cells are visited. walkAll starts a walk and drains it with nextCell until that returns
 * false. The test then compares each recorded visit with an offset and number computed from its
 * index.
 */
#include "convert/cell_walk.h"

#include <gtest/gtest.h>

#include "kit/map_builder.h"

namespace {

using namespace testing_support;

struct Visit {
  std::int64_t offset, cellNumber;
  bool rowEnd;
};

std::vector<Visit> walkAll(const MapSet& set, const GridGeometry& g) {
  std::vector<Visit> visits;
  CellWalk walk = startCellWalk(set, g);
  WalkCell cell;
  while (nextCell(walk, cell)) visits.push_back({cell.offset, cell.cellNumber, cell.rowEnd});
  return visits;
}

TEST(CellWalk, FollowsTheLayerSizeAndEndsRowsEveryWidthCells) {
  struct Case {
    std::uint8_t width;
    std::size_t bytes;
    std::vector<bool> rowEnds;  // one per cell
  };
  // A layer has 16 header bytes and two bytes per cell, so 28 bytes at width 3 hold (28 - 16) / 2
  // = 6 cells, with rows ending at cells 3 and 6.
  const Case cases[] = {
      {3, 28, {false, false, true, false, false, true}},
      {3, 26, {false, false, true, false, false}},                            // partial last row
      {3, 34, {false, false, true, false, false, true, false, false, true}},  // surplus cells
      {3, 16, {}},
      {3, 15, {}},
      {2, 21, {false, true, false}},  // odd size: the half cell is visited
      {1, 22, {true, true, true}},
      {254, 28, {false, true, false, true, false, true}},  // width -2
      {0, 22, {false, false, false}},                      // no row ends at all
  };
  for (const Case& c : cases) {
    const MapSet set = setOfSize(c.width, 2, c.bytes);
    const std::vector<Visit> visits = walkAll(set, computeGridGeometry(c.width, 2));
    // Must stop the test on a mismatch, since the loop below indexes rowEnds by visit and a longer
    // walk would read past its end.
    ASSERT_EQ(visits.size(), c.rowEnds.size()) << int(c.width) << " " << c.bytes;
    for (std::size_t i = 0; i < visits.size(); ++i) {
      EXPECT_EQ(visits[i].offset, static_cast<std::int64_t>(16 + 2 * i));
      EXPECT_EQ(visits[i].cellNumber, static_cast<std::int64_t>(i + 1));
      EXPECT_EQ(visits[i].rowEnd, c.rowEnds[i]) << "cell " << i + 1;
    }
  }
}

}  // namespace
