/*
 * Checks the layout shared by the square grids: source rows, the margin that fills them up to the
 * side, and the margin rows below. layOut writes cell numbers as values and traces each cell as it
 * is asked for, so the expected texts show both which cell landed where and when the padding was
 * announced. Two margin rules are tried, a fixed token and a repeat of the last value, over full,
 * partial, surplus and empty layers.
 */
#include "convert/padded_grid.h"

#include <gtest/gtest.h>

#include "kit/map_builder.h"

namespace {

using namespace testing_support;

// Lays out a grid whose cell values are the cell numbers, tracing "c<n>".
Captured layOut(std::uint8_t width, std::uint8_t height, std::size_t bytes,
                const MarginRule& rule) {
  const MapSet set = setOfSize(width, height, bytes);
  const GridGeometry g = computeGridGeometry(width, height);
  return capture([&](LevelText& level, ConsoleTrace& trace) {
    // Lives outside the callback because the callback returns a reference to it; a token local to
    // the callback would be gone before the writer used it.
    NumberText token;
    writePaddedGrid(level, trace, g, startCellWalk(set, g), rule,
                    [&](const WalkCell& cell) -> const NumberText& {
                      putText(trace, "c");
                      putInt(trace, cell.cellNumber);
                      putChar(trace, '\n');
                      token = gridToken(static_cast<std::int32_t>(cell.cellNumber));
                      return token;
                    });
  });
}

const std::string kMarginRow = "7,7,7,7,7,7,7,7,\r\n";
constexpr MarginRule kSevens{.fixedToken = 7};
// The extra 1 widens every row by one token and adds one margin row, so side 8 gives rows of 9.
constexpr MarginRule kRepeated{.repeatLastValue = true, .extra = 1, .announcePadding = true};

// A 3 x 2 header over layers of different byte counts.
TEST(PaddedGrid, TheLayerSizeDecidesTheRowsBeforeTheMargin) {
  // One DING for each margin token in a row: side 8 less width 3 is 5. Likewise there are 8 - 2 =
  // 6 margin rows, counted from the header's height and not from the rows written.
  const std::string dings = "DING DING DING DING DING ";
  const std::string adding = repeat("Row adding in y...\n", 6);
  struct Case {
    const char* what;
    std::size_t bytes;
    std::string level;
    std::string console;
  };
  // At 26 bytes there are (26 - 16) / 2 = 5 cells, so the second row never reaches its end: it
  // gets no margin and no line break, and the first margin row continues its line. At 34 bytes
  // there are 9 cells, and the third row makes the grid 9 lines long.
  const Case cases[] = {
      {"a full map gives side rows of side tokens", 28,
       "1,2,3,7,7,7,7,7,\r\n4,5,6,7,7,7,7,7,\r\n" + repeat(kMarginRow, 6),
       "c1\nc2\nc3\n" + dings + "c4\nc5\nc6\n" + dings + adding},
      {"a partial last row runs into the first margin row", 26,
       "1,2,3,7,7,7,7,7,\r\n4,5," + repeat(kMarginRow, 6),
       "c1\nc2\nc3\n" + dings + "c4\nc5\n" + adding},
      {"surplus cells form further rows", 34,
       "1,2,3,7,7,7,7,7,\r\n4,5,6,7,7,7,7,7,\r\n7,8,9,7,7,7,7,7,\r\n" + repeat(kMarginRow, 6),
       "c1\nc2\nc3\n" + dings + "c4\nc5\nc6\n" + dings + "c7\nc8\nc9\n" + dings + adding},
      {"a header-only layer gives margin rows alone", 16, repeat(kMarginRow, 6), adding},
  };
  for (const Case& c : cases) {
    const Captured out = layOut(3, 2, c.bytes, kSevens);
    EXPECT_EQ(out.level, c.level) << c.what;
    EXPECT_EQ(out.console, c.console) << c.what;
  }
}

TEST(PaddedGrid, RepeatedMarginUsesEachRowsLastValueAndOneMoreOfEverything) {
  const Captured out = layOut(3, 2, 28, kRepeated);
  EXPECT_EQ(out.level,
            "1,2,3,3,3,3,3,3,3,\r\n4,5,6,6,6,6,6,6,6,\r\n" + repeat("6,6,6,6,6,6,6,6,6,\r\n", 7));
  const std::string padding = "\nPadding to the end of a line...DING DING DING DING DING DING \n";
  EXPECT_EQ(out.console, "c1\nc2\nc3\n" + padding + "c4\nc5\nc6\n" + padding +
                             repeat("Row adding in y...\n", 7));
}

// Starts from no cells at all, so the value to repeat is still its initial 0.
TEST(PaddedGrid, RepeatedMarginOfAnEmptyWalkIsZero) {
  const Captured out = layOut(3, 2, 16, kRepeated);
  EXPECT_EQ(out.level, repeat("0,0,0,0,0,0,0,0,0,\r\n", 7));
}

TEST(PaddedGrid, LargerSidesCountTheirMargins) {
  // 8 x 1: side 16, 8 margin tokens per row, 15 margin rows.
  const Captured wide = layOut(8, 1, 32, kSevens);
  EXPECT_EQ(wide.level,
            "1,2,3,4,5,6,7,8," + repeat("7,", 8) + "\r\n" + repeat(repeat("7,", 16) + "\r\n", 15));
  // 10 x 20: side 24, 14 margin tokens per row, 4 margin rows after 20 rows.
  const Captured tall = layOut(10, 20, 16 + 2 * 200, kSevens);
  std::size_t lines = 0;
  for (char ch : tall.level) lines += ch == '\n';
  EXPECT_EQ(lines, 24u);
  // Looks at the seam between the two parts: cell 200, the last of 10 * 20, with its 14 margin
  // tokens, followed directly by a full margin row of 24.
  EXPECT_NE(tall.level.find("191,192,193,194,195,196,197,198,199,200," + repeat("7,", 14) + "\r\n" +
                            repeat("7,", 24) + "\r\n"),
            std::string::npos);
}

TEST(PaddedGrid, NegativeWidthEndsARowAtEveryCell) {
  // Width -1 (side 8): every cell is a row end with 8 - (-1) = 9 margin tokens.
  const Captured out = layOut(255, 1, 20, kSevens);
  // The 20 bytes hold two cells and so give two rows, yet 7 margin rows follow, because their
  // number is 8 less the header's height of 1.
  EXPECT_EQ(out.level,
            "1," + repeat("7,", 9) + "\r\n2," + repeat("7,", 9) + "\r\n" + repeat(kMarginRow, 7));
}

}  // namespace
