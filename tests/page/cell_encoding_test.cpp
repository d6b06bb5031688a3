/*
 * Decodes the cells out of a written page and compares them with what the level behind it holds.
 * One test goes cell by cell through the converted pattern, and the other sets a small crafted
 * level against a table written by hand. Both get their rows from decoded(pageOf(...)), so
 * encoding and page writing are checked together.
 */
#include "page/cell_encoding.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "kit/crafted_level.h"
#include "kit/memory_run.h"
#include "kit/pattern_expectations.h"
#include "support/page_cells.h"
#include "support/written_page.h"

namespace {

using namespace testing_support;

// Every cell of the pattern's page holds what the pattern's layers say.
TEST(PageCells, TheSamplesCellsAreItsLevelFile) {
  const MemoryRun run = runInMemory(patternFolder(), "x\n");
  const DecodedPage page = decoded(pageOf(run.level));
  const ExpectedLevel e = expectedPatternLevel();
  // Entries are {column, row}, so the lookups below must ask for {c, r}. As sets they answer per
  // cell, whatever the order of the entries.
  std::set<std::pair<int, int>> landslides(e.landslides.begin(), e.landslides.end());
  std::set<std::pair<int, int>> lava(e.lavaSpread.begin(), e.lavaSpread.end());
  ASSERT_EQ(page.rows.size(), static_cast<std::size_t>(e.side));
  for (int r = 0; r < e.side; ++r) {
    const auto& row = page.rows[static_cast<std::size_t>(r)];
    ASSERT_EQ(row.size(), static_cast<std::size_t>(e.side)) << "row " << r;
    for (int c = 0; c < e.side; ++c) {
      const auto atRow = static_cast<std::size_t>(r), atColumn = static_cast<std::size_t>(c);
      PageCell want;
      want.code = e.tiles[atRow][atColumn];
      want.height = e.heights[atRow][atColumn];
      want.hasHeight = true;
      want.crystals = e.crystals[atRow][atColumn];
      want.ore = e.ore[atRow][atColumn];
      want.landslide = landslides.count({c, r}) > 0;
      want.lavaSpread = lava.count({c, r}) > 0;
      EXPECT_EQ(row[atColumn], want) << "column " << c << ", row " << r;
    }
  }
  // The margin is what the square grid adds beyond the map: side minus width in columns, side
  // minus height in rows.
  EXPECT_EQ(page.data["marginCols"].number, e.side - e.width);
  EXPECT_EQ(page.data["marginRows"].number, e.side - e.height);
}

TEST(PageCells, EachFlagShortRowsAndClampedValues) {
  const DecodedPage page = decoded(pageOf(kCraftedLevel));
  // code, height, has height, crystals, ore, landslide, lava spread
  const std::vector<std::vector<PageCell>> want = {
      {{1, -40, true, 1, 0, true, false},
       {101, 32767, true, 0, 0, false, false},
       {112, 32767, true, 255, 2, false, false},
       {106, -32768, true, 0, 0, false, true}},
      {{6, 7, true, 2, 0, false, false}, {111, 0, false, 3, 0, true, true}},
      {{38, 0, false, 0, 4, false, true},
       {38, 0, false, 0, 4, false, false},
       {38, 0, false, 0, 4, false, false},
       {38, 0, false, 0, 4, false, false}},
  };
  // Row lengths count as well: 4, 2 and 4 cells, so a short row must not be padded.
  EXPECT_EQ(page.rows, want);
}

}  // namespace
