#include "convert/padded_grid.h"

#include <gtest/gtest.h>

#include "kit/map_builder.h"

namespace {

using namespace testing_support;

// Lays out a grid whose cell values are the cell numbers, tracing "c<n>".
Captured layOut(std::uint8_t width, std::uint8_t height, std::size_t bytes, const MarginRule& rule) {
  const MapSet set = setOfSize(width, height, bytes);
  const GridGeometry g = computeGridGeometry(width, height);
  return capture([&](LevelText& level, ConsoleTrace& trace) {
    writePaddedGrid(level, trace, g, startCellWalk(set, g), rule, [&](const WalkCell& cell) {
      putText(trace, "c");
      putInt(trace, cell.cellNumber);
      putChar(trace, '\n');
      return static_cast<std::int32_t>(cell.cellNumber);
    });
  });
}

const std::string kMarginRow = "7,7,7,7,7,7,7,7,\r\n";
constexpr MarginRule kSevens{7, false, 0, false};

TEST(PaddedGrid, FullMapGivesSideRowsOfSideTokens) {
  const Captured out = layOut(3, 2, 28, kSevens);
  EXPECT_EQ(out.level, "1,2,3,7,7,7,7,7,\r\n4,5,6,7,7,7,7,7,\r\n" + repeat(kMarginRow, 6));
  EXPECT_EQ(out.console, "c1\nc2\nc3\nDING DING DING DING DING c4\nc5\nc6\nDING DING DING DING DING " +
                             repeat("Row adding in y...\n", 6));
}

TEST(PaddedGrid, PartialLastRowRunsIntoTheFirstMarginRow) {
  const Captured out = layOut(3, 2, 26, kSevens);
  EXPECT_EQ(out.level, "1,2,3,7,7,7,7,7,\r\n4,5," + repeat(kMarginRow, 6));
}

TEST(PaddedGrid, SurplusCellsFormFurtherRowsBeforeTheMargin) {
  const Captured out = layOut(3, 2, 34, kSevens);
  EXPECT_EQ(out.level, "1,2,3,7,7,7,7,7,\r\n4,5,6,7,7,7,7,7,\r\n7,8,9,7,7,7,7,7,\r\n" +
                           repeat(kMarginRow, 6));
}

TEST(PaddedGrid, HeaderOnlyLayerGivesMarginRowsAlone) {
  const Captured out = layOut(3, 2, 16, kSevens);
  EXPECT_EQ(out.level, repeat(kMarginRow, 6));
  EXPECT_EQ(out.console, repeat("Row adding in y...\n", 6));
}

TEST(PaddedGrid, RepeatedMarginUsesEachRowsLastValueAndOneMoreOfEverything) {
  const Captured out = layOut(3, 2, 28, kHeightMargin);
  EXPECT_EQ(out.level, "1,2,3,3,3,3,3,3,3,\r\n4,5,6,6,6,6,6,6,6,\r\n" +
                           repeat("6,6,6,6,6,6,6,6,6,\r\n", 7));
  const std::string padding = "\nPadding to the end of a line...DING DING DING DING DING DING \n";
  EXPECT_EQ(out.console, "c1\nc2\nc3\n" + padding + "c4\nc5\nc6\n" + padding +
                             repeat("Row adding in y...\n", 7));
}

TEST(PaddedGrid, RepeatedMarginOfAnEmptyWalkIsZero) {
  const Captured out = layOut(3, 2, 16, kHeightMargin);
  EXPECT_EQ(out.level, repeat("0,0,0,0,0,0,0,0,0,\r\n", 7));
}

TEST(PaddedGrid, LargerSidesCountTheirMargins) {
  // 8 x 1: side 16, 8 margin tokens per row, 15 margin rows.
  const Captured wide = layOut(8, 1, 32, kSevens);
  EXPECT_EQ(wide.level, "1,2,3,4,5,6,7,8," + repeat("7,", 8) + "\r\n" + repeat(repeat("7,", 16) + "\r\n", 15));
  // 10 x 20: side 24, 14 margin tokens per row, 4 margin rows after 20 rows.
  const Captured tall = layOut(10, 20, 16 + 2 * 200, kSevens);
  std::size_t lines = 0;
  for (char ch : tall.level) lines += ch == '\n';
  EXPECT_EQ(lines, 24u);
  EXPECT_NE(tall.level.find("191,192,193,194,195,196,197,198,199,200," + repeat("7,", 14) + "\r\n" +
                            repeat("7,", 24) + "\r\n"),
            std::string::npos);
}

TEST(PaddedGrid, NegativeWidthEndsARowAtEveryCell) {
  // Width -1 (side 8): every cell is a row end with 8 - (-1) = 9 margin tokens.
  const Captured out = layOut(255, 1, 20, kSevens);
  EXPECT_EQ(out.level, "1," + repeat("7,", 9) + "\r\n2," + repeat("7,", 9) + "\r\n" + repeat(kMarginRow, 7));
}

}  // namespace
