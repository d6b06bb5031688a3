/*
 * Checks the height section, which writes each High.map cell relative to the first cell and times
 * 40. withHigh builds a folder around the given cells, and heightsOf captures the level text and
 * console trace that writeHeightSection makes of it. The grid has one more row and column than the
 * side, and its margins repeat the last height written.
 */
#include "convert/height_converter.h"

#include <gtest/gtest.h>

#include "kit/map_builder.h"

namespace {

using namespace testing_support;

MemoryFolder withHigh(std::uint8_t width, std::uint8_t height, const std::vector<int>& highCells) {
  return folderWith(LayerId::High, width, height, highCells);
}

Captured heightsOf(const MemoryFolder& folder) {
  return captureSection(folder, writeHeightSection);
}

const std::string kPadding = "\nPadding to the end of a line...DING DING DING DING DING DING \n";

TEST(HeightSection, RelativeHeightsTimesFortyWithRepeatedMargins) {
  // The first cell, 5, is the reference: 7 gives (7 - 5) * 40 = 80, and 254 is read as -2 and
  // gives -7 * 40 = -280. A 3 x 2 map has side 8, so rows hold 9 values and 9 - 2 = 7 margin rows
  // follow.
  const Captured out = heightsOf(withHigh(3, 2, {5, 7, 3, 4, 5, 254}));
  EXPECT_EQ(out.level,
            "0,80,-80,-80,-80,-80,-80,-80,-80,\r\n"
            "-40,0,-280,-280,-280,-280,-280,-280,-280,\r\n" +
                repeat(repeat("-280,", 9) + "\r\n", 7));
  EXPECT_EQ(out.console,
            "5  7  3  " + kPadding + "4  5  -2  " + kPadding + repeat("Row adding in y...\n", 7));
}

TEST(HeightSection, OnlyFirstBytesCount) {
  const Captured plain = heightsOf(withHigh(3, 2, {5, 7, 3, 4, 5, 254}));
  // Adding multiples of 256 changes the second byte alone: 5 + 256 * 9 is stored as the bytes 5
  // and 9.
  const Captured withSecondBytes = heightsOf(
      withHigh(3, 2, {5 + 256 * 9, 7 + 256 * 255, 3 + 256, 4, 5 + 256 * 128, 254 + 256 * 3}));
  EXPECT_EQ(withSecondBytes.level, plain.level);
  EXPECT_EQ(withSecondBytes.console, plain.console);
}

TEST(HeightSection, ReachesBothExtremes) {
  // Reference 127, cell 128 (-128): (-128 - 127) * 40.
  EXPECT_EQ(heightsOf(withHigh(2, 1, {127, 128})).level.substr(0, 9), "0,-10200,");
  // Reference 128 (-128), cell 127: 255 * 40.
  EXPECT_EQ(heightsOf(withHigh(2, 1, {128, 127})).level.substr(0, 8), "0,10200,");
}

TEST(HeightSection, WithoutHighMapEveryHeightIsZero) {
  MemoryFolder folder = withHigh(3, 2, {1, 2, 3, 4, 5, 6});
  // Removes High.map after the folder is built, so the 3 x 2 size and the cell count have to come
  // from elsewhere in the set. The cells are still walked and traced, each as 0.
  slot(folder, LayerId::High).reset();
  const Captured out = heightsOf(folder);
  EXPECT_EQ(out.level, repeat(repeat("0,", 9) + "\r\n", 9));
  EXPECT_EQ(out.console,
            "0  0  0  " + kPadding + "0  0  0  " + kPadding + repeat("Row adding in y...\n", 7));
}

TEST(HeightSection, MarginRowsFollowTheHeaderWhileSourceRowsFollowTheCells) {
  // A 3 x 2 header over four cells: one full row, one partial row, then 7 margin rows.
  const Captured out = heightsOf(withHigh(3, 2, {1, 2, 3, 9}));
  EXPECT_EQ(out.level,
            "0,40,80,80,80,80,80,80,80,\r\n320," + repeat(repeat("320,", 9) + "\r\n", 7));
}

// With no cell there is neither a reference nor a last value to repeat, so the margin falls back
// to 0.
TEST(HeightSection, AHeaderOnlyLayerGivesZeroMarginRows) {
  const Captured out = heightsOf(withHigh(3, 2, {}));
  EXPECT_EQ(out.level, repeat(repeat("0,", 9) + "\r\n", 7));
  EXPECT_EQ(out.console, repeat("Row adding in y...\n", 7));
}

}  // namespace
