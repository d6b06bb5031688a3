#include "page/index_page.h"

#include <gtest/gtest.h>

#include <sstream>

#include "kit/map_builder.h"
#include "kit/memory_run.h"
#include "support/page_cells.h"
#include "text/stream_bytes.h"

namespace {

using namespace testing_support;

Thumbnail thumbnailOf(const std::string& text) {
  std::istringstream in(text);
  LevelFile level;
  LevelReadError error;
  EXPECT_TRUE(readLevelFile(streamSource(in), level, error)) << describeReadError("level", error);
  return makeThumbnail(level);
}

// The thumbnail of a level: one byte a cell, its legend index, or the
// index the data names "none" where a row has no cell; wide grids one cell
// in `step`.
TEST(Thumbnail, HoldsEachCellsLegendIndexAndSkipsWideGrids) {
  const Thumbnail small = thumbnailOf("tiles{\n1,38,\n106,\n}\n");
  EXPECT_EQ(small.cols, 2u);
  EXPECT_EQ(small.rows, 2u);
  EXPECT_EQ(small.step, 1u);
  // Codes 1, 38 and 106 ascending: ground, solid rock, hidden lava.
  EXPECT_EQ(small.colours, (std::vector<std::string>{"#c8a46e", "#2b2b2b", "#ff3b00"}));
  EXPECT_EQ(small.hidden, (std::vector<bool>{false, false, true}));
  EXPECT_EQ(small.cells, "AAEC/w==");  // the bytes 0, 1, 2 and 255

  std::string wide = "tiles{\n";
  for (int i = 0; i < 300; ++i) wide += i % 3 == 0 ? "38," : "1,";
  const Thumbnail skipped = thumbnailOf(wide + "\n}\n");
  EXPECT_EQ(skipped.step, 3u);  // 300 columns over at most 128
  EXPECT_EQ(skipped.cols, 100u);
  EXPECT_EQ(skipped.rows, 1u);
  // Every third cell, the solid rock ones: the byte 1 a hundred times.
  std::string hundredOnes;
  for (int i = 0; i < 33; ++i) hundredOnes += "AQEB";
  EXPECT_EQ(skipped.cells, hundredOnes + "AQ==");
}

// A short row in the middle holds "none" past its end, and the rows after
// it are whole again.
TEST(Thumbnail, AShortRowInTheMiddleEndsWhereItEnds) {
  const Thumbnail t = thumbnailOf("tiles{\n1,1,1,\n38,\n1,1,1,\n}\n");
  EXPECT_EQ(t.cols, 3u);
  EXPECT_EQ(t.rows, 3u);
  // Ground is index 0, solid rock 1: 0 0 0 / 1 255 255 / 0 0 0.
  EXPECT_EQ(t.cells, "AAAAAf//AAAA");
}

// A map that is not square: a header of 8 x 8 over 240 cells makes 30 rows
// of 8 and 8 margin rows, on a grid 16 wide: 38 rows of 16.
TEST(Thumbnail, AMapThatIsNotSquare) {
  MemoryFolder folder;
  slot(folder, LayerId::Surf) = makeLayer(8, 8, std::vector<int>(240, 0));
  slot(folder, LayerId::Dugg) = makeLayer(8, 8, std::vector<int>(240, 1));
  const Thumbnail t = thumbnailOf(runInMemory(folder, "x\n").level);
  EXPECT_EQ(t.cols, 16u);
  EXPECT_EQ(t.rows, 38u);
  EXPECT_EQ(t.step, 1u);
  // Ground (index 0) in the first 8 of each of the first 30 rows, solid rock (1) elsewhere.
  std::vector<std::uint8_t> cells;
  for (std::size_t r = 0; r < 38; ++r) {
    for (std::size_t c = 0; c < 16; ++c) cells.push_back(r < 30 && c < 8 ? 0 : 1);
  }
  EXPECT_EQ(t.colours, (std::vector<std::string>{"#c8a46e", "#2b2b2b"}));
  EXPECT_EQ(decodeBase64(t.cells), cells);
}

// Wide and tall levels, cell by cell against their level files: a column
// and a row swapped, or a row's length taken for the column count, would
// put another cell's index in place. Ground 1 is index 0, solid rock 38 is
// 1, hidden lava 106 is 2.
TEST(Thumbnail, WideAndTallLevelsCellByCell) {
  struct Case {
    const char* level;
    std::size_t cols, rows;
    const char* cells;  // base64 of the indexes, row by row
  };
  const Case cases[] = {
      {"tiles{\n1,38,106,\n38,1,1,\n}\n", 3, 2, "AAECAQAA"},    // 0 1 2 / 1 0 0
      {"tiles{\n1,38,\n38,106,\n1,1,\n}\n", 2, 3, "AAEBAgAA"},  // 0 1 / 1 2 / 0 0
  };
  for (const Case& c : cases) {
    const Thumbnail t = thumbnailOf(c.level);
    EXPECT_EQ(t.cols, c.cols) << c.level;
    EXPECT_EQ(t.rows, c.rows) << c.level;
    EXPECT_EQ(t.cells, c.cells) << c.level;
  }
}

}  // namespace
