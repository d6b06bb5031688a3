/*
 * Checks the resources section, which walks Cror.map twice: first for the crystals grid, then,
 * after an "ore:" line, for the ore grid. kCodeCases holds the text each pass prints for a code,
 * while the counts come from expectedResources. One test sends all those codes through as a single
 * row, another pins a small grid literally, and the last removes Cror.map and expects no output.
 */
#include "convert/resource_converter.h"

#include <gtest/gtest.h>

#include "kit/map_builder.h"
#include "kit/pattern_expectations.h"

namespace {

using namespace testing_support;

// The texts each pass prints for a code; the counts come from the kit's own
// rule (expectedResources), written apart from the production table.
struct CodeCase {
  // The first byte of a cell, from 0 to 255; the trace prints it as a signed number.
  int code;
  const char* crystalsText;
  const char* oreText;
};

// Both passes print this same text, the ore pass too, for the codes above 20.
constexpr const char* kUnknown = "Oh no, couldn't find number of crystals! Defaulting to 0.";

// 100 and 156 print with three digits.
const CodeCase kCodeCases[] = {
    {0, "No crystals here", "No ore here"},
    {1, "One EC", "One EC, which we don't care about"},
    {2, "One Ore - we're doing crystals so we don't care about this", "One Ore"},
    {3, "One EC", "One EC, which we don't care about"},
    {4, "One Ore - we're doing crystals so we don't care about this", "One Ore"},
    {5, "Three ECs", "Three ECs, which we don't care about"},
    {6, "Three Ore - we're doing crystals so we don't care about this", "Three Ore"},
    {7, "Three ECs", "Three ECs, which we don't care about"},
    {8, "Three Ore - we're doing crystals so we don't care about this", "Three Ore"},
    {9, "Five ECs", "Five ECs, which we don't care about"},
    {10, "Five Ore - we're doing crystals so we don't care about this", "Five Ore"},
    {11, "Five ECs", "Five ECs, which we don't care about"},
    {12, "Five Ore - we're doing crystals so we don't care about this", "Five Ore"},
    {13, "Ten (11?) ECs", "Ten (11?) ECs, which we don't care about"},
    {14, "Ten (or 11) Ore - we're doing crystals so we don't care about this", "Ten (ORE 11)"},
    {15, "Ten (11?) ECs", "Ten (11?) ECs, which we don't care about"},
    {16, "Ten (or 11) Ore - we're doing crystals so we don't care about this", "Ten (ORE 11)"},
    {17, "Twenty five ECs. Why does this even exist?",
     "Twenty five ECs. Why does this even exist?"},
    {18, "25 ore. This is even more stupid than 25 crystals.",
     "25 ore. This is even more stupid than 25 crystals."},
    {19, "Twenty five ECs. Why does this even exist?",
     "Twenty five ECs. Why does this even exist?"},
    {20, "25 ore. This is even more stupid than 25 crystals.",
     "25 ore. This is even more stupid than 25 crystals."},
    {21, kUnknown, kUnknown},
    {100, kUnknown, kUnknown},
    {127, kUnknown, kUnknown},
    {128, kUnknown, kUnknown},
    {156, kUnknown, kUnknown},
    {255, kUnknown, kUnknown},
};

Captured resourcesOf(const MemoryFolder& folder) {
  return captureSection(folder, writeResourcesSection);
}

MemoryFolder withCror(std::uint8_t width, std::uint8_t height, const std::vector<int>& cror) {
  return folderWith(LayerId::Cror, width, height, cror);
}

TEST(ResourcesSection, BothPassesCountAndTraceEveryCode) {
  // One row of all the codes above; the second byte of each cell is 5.
  std::vector<int> cells;
  // The second byte shows up in the trace after the code but must not affect the count: code 1 is
  // stored as 1 + 1280 = 1281 and still counts as 1.
  for (const CodeCase& c : kCodeCases) cells.push_back(c.code + 256 * 5);
  // The width follows the table, but the margin numbers below are fixed for 27 codes. Another code
  // would make the margin 4 instead of 5, and from 32 codes on the side would grow to 40.
  const auto width = static_cast<std::uint8_t>(cells.size());  // 27: side 32
  const Captured out = resourcesOf(withCror(width, 1, cells));

  std::string crystalsRow, oreRow, crystalsTrace, oreTrace;
  for (const CodeCase& c : kCodeCases) {
    const auto [crystals, ore] = expectedResources(c.code);
    crystalsRow += std::to_string(crystals) + ",";
    oreRow += std::to_string(ore) + ",";
    // Codes from 128 up come out negative: 255 prints as -1, and 156 as -100, which with the
    // second byte reads -1005.
    const std::string code = std::to_string(static_cast<std::int8_t>(c.code));
    crystalsTrace += code + "5    " + c.crystalsText + "\n";
    oreTrace += code + "5    " + c.oreText + "\n";
  }
  // Side 32 less 27 cells leaves 5 margin zeros per row, and less the one source row leaves 31
  // margin rows.
  const std::string margin = repeat("0,", 5) + "\r\n";
  const std::string marginRows = repeat(repeat("0,", 32) + "\r\n", 31);
  EXPECT_EQ(out.level,
            crystalsRow + margin + marginRows + "ore:\r\n" + oreRow + margin + marginRows);
  // Each pass traces its own padding, so the tail comes once after the crystals and again after
  // the ore.
  const std::string tail = repeat("DING ", 5) + repeat("Row adding in y...\n", 31);
  EXPECT_EQ(out.console, crystalsTrace + tail + oreTrace + tail);
}

TEST(ResourcesSection, ThreeByTwoGridsHaveEightLinesEach) {
  const Captured out = resourcesOf(withCror(3, 2, {1, 2, 19, 20, 255, 0}));
  const std::string margin = repeat("0,0,0,0,0,0,0,0,\r\n", 6);
  // Code 19 counts 11 crystals and no ore, and code 20 counts 25 ore and no crystals. Code 255
  // counts nothing in either grid.
  EXPECT_EQ(out.level, "1,0,11,0,0,0,0,0,\r\n0,0,0,0,0,0,0,0,\r\n" + margin + "ore:\r\n" +
                           "0,1,0,0,0,0,0,0,\r\n25,0,0,0,0,0,0,0,\r\n" + margin);
}

TEST(ResourcesSection, WithoutCrorNothingIsWritten) {
  MemoryFolder folder = withCror(3, 2, {1, 2, 3, 4, 5, 6});
  // The folder keeps its other layers, so it is the absence of Cror.map alone that silences the
  // section, including the "ore:" line.
  slot(folder, LayerId::Cror).reset();
  const Captured out = resourcesOf(folder);
  EXPECT_EQ(out.level, "");
  EXPECT_EQ(out.console, "");
}

}  // namespace
