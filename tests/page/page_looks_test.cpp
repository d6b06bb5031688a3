#include "page/page_looks.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "page/base64.h"
#include "support/json_value.h"
#include "text/stream_bytes.h"

namespace {

using namespace testing_support;

// A level file of a tiles grid of `rows` rows of `cols` cells.
LevelFile levelOf(int cols, int rows) {
  std::string text = "tiles{\r\n";
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) text += "1,";
    text += "\r\n";
  }
  std::istringstream in(text + "}\r\n");
  LevelFile level;
  LevelReadError error;
  EXPECT_TRUE(readLevelFile(streamSource(in), level, error));
  return level;
}

JsonValue looksOf(const PageLooks& looks, const LevelGrid& tiles) {
  std::string out;
  JsonWriter w{nullptr, &out};
  beginObject(w);
  writePageLooks(w, looks, tiles);
  endObject(w);
  JsonValue value;
  EXPECT_TRUE(parseJson(out, value)) << out;
  return value["looks"];
}

struct LooksCase {
  const char* what;
  std::vector<std::pair<std::int64_t, LookKind>> noted;  // cell numbers from 1, on rows of 3
  std::int64_t count;
  std::size_t listed;
  std::int64_t more;
  std::vector<std::uint8_t> bits;  // of the 3 x 4 grid, the first cell the first byte's lowest bit
};

// Counts, the list and its cap, and one bit a cell, worked out by hand.
const LooksCase kCases[] = {
    {"none", {}, 0, 0, 0, {0, 0}},
    {"two kinds on one cell count it once and list it twice",
     {{2, LookKind::Tile}, {2, LookKind::Resource}},
     1,
     2,
     0,
     {0x02, 0}},
    {"a cell on the second row, and the last",
     {{4, LookKind::Outside}, {12, LookKind::Tile}},
     2,
     2,
     0,
     {0x08, 0x08}},
    {"a cell past the grid is counted, listed, and has no bit",
     {{13, LookKind::Tile}},
     1,
     1,
     0,
     {0, 0}},
};

TEST(PageLooks, CountsListsAndMarksEachCellOnce) {
  const LevelFile level = levelOf(3, 4);
  const LevelGrid& tiles = level.tiles;
  for (const LooksCase& c : kCases) {
    NeedsLook needs;
    for (const auto& [cell, kind] : c.noted) noteLook(needs, cell, 3, kind);
    const JsonValue looks = looksOf({&needs, 3, true}, tiles);
    EXPECT_EQ(looks["count"].number, c.count) << c.what;
    EXPECT_EQ(looks["listed"].items.size(), c.listed) << c.what;
    EXPECT_EQ(looks["more"].number, c.more) << c.what;
    EXPECT_EQ(looks["cells"].text, base64Text(c.bits)) << c.what;
  }
}

// Past 500 pairs the list stops; the rest are counted as more, and every
// cell still has its bit.
TEST(PageLooks, TheListStopsAtItsCapAndEveryCellKeepsItsBit) {
  const LevelFile level = levelOf(30, 20);
  const LevelGrid& tiles = level.tiles;
  NeedsLook needs;
  for (std::int64_t cell = 1; cell <= 600; ++cell) noteLook(needs, cell, 30, LookKind::Tile);
  const JsonValue looks = looksOf({&needs, 30, true}, tiles);
  EXPECT_EQ(looks["count"].number, 600);
  EXPECT_EQ(looks["listed"].items.size(), 500u);
  EXPECT_EQ(looks["more"].number, 100);
  EXPECT_EQ(looks["listed"][499][0].number, 19);  // cell 500: column 19, row 16
  EXPECT_EQ(looks["listed"][499][1].number, 16);
  EXPECT_EQ(looks["cells"].text, base64Text(std::vector<std::uint8_t>(75, 0xff)));
}

// A level file alone: 600 landslides above a grid one row of 600 cells
// long, each noted at the cell below it; 500 listed, the rest counted.
TEST(PageLooks, ALevelFilesMarksOffTheGridAreListedUpToTheCap) {
  std::string text = "tiles{\n";
  for (int c = 0; c < 600; ++c) text += "1,";
  text += "\n}\nlandslidefrequency{\n20:";
  for (int c = 0; c < 600; ++c) text += std::to_string(c) + ",-1/";
  std::istringstream in(text + "\n}\n");
  LevelFile level;
  LevelReadError error;
  ASSERT_TRUE(readLevelFile(streamSource(in), level, error));
  const NeedsLook needs = outsideLooks(level);
  const JsonValue looks = looksOf({&needs, 0, false}, level.tiles);
  EXPECT_EQ(looks["count"].number, 600);
  EXPECT_EQ(looks["listed"].items.size(), 500u);
  EXPECT_EQ(looks["more"].number, 100);
  EXPECT_EQ(looks["listed"][0][0].number, 0);
  EXPECT_EQ(looks["listed"][0][1].number, 0);
  EXPECT_EQ(looks["listed"][0][2].text, "outside");
  EXPECT_EQ(looks["cells"].text, base64Text(std::vector<std::uint8_t>(75, 0xff)));
}

TEST(PageLooks, APageWithoutLooksHasNoPanel) {
  std::string out;
  JsonWriter w{nullptr, &out};
  writePageLooks(w, {}, levelOf(1, 1).tiles);
  EXPECT_EQ(out, "");
}

}  // namespace
