#include "page/level_summary.h"
#include "text/stream_bytes.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

LevelSummary summaryOf(const std::string& tiles) {
  std::istringstream in("tiles{\n" + tiles + "}\n");
  LevelFile level;
  LevelReadError error;
  EXPECT_TRUE(readLevelFile(streamSource(in), level, error)) << describeReadError("level", error);
  return summarizeLevel(level);
}

// The solid-rock margin at the right and the bottom, where the converter
// pads: only a column solid in every row, and only a row whole and solid.
TEST(LevelSummary, TheMarginIsSolidAllTheWay) {
  struct Case {
    const char* name;
    std::string tiles;
    std::size_t marginCols, marginRows;
  };
  const Case cases[] = {
      {"a converted map's border", "1,38,\n38,38,\n", 1, 1},
      {"the right column solid but in the last row", "1,38,\n1,38,\n1,1,\n", 0, 0},
      // Its missing cell breaks the right column too.
      {"a solid last row shorter than the others", "1,1,38,\n1,1,38,\n38,38,\n", 0, 0},
      {"every cell solid", "38,38,\n38,38,\n", 2, 2},
      {"no solid rock at all", "1,1,\n1,1,\n", 0, 0},
  };
  for (const Case& c : cases) {
    const LevelSummary s = summaryOf(c.tiles);
    EXPECT_EQ(s.shape.marginCols, c.marginCols) << c.name;
    EXPECT_EQ(s.shape.marginRows, c.marginRows) << c.name;
  }
}

}  // namespace
