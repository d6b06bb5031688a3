/*
 * Checks the data a preview page carries for its script, by building whole pages in memory and
 * decoding them again. pageOf turns a level's text, with a file name where one matters, into HTML;
 * decoded gives back the parsed JSON as data and the drawn cells as rows, and the tests compare
 * these with values worked out by hand. Three tests share kCraftedLevel, whose sections disagree
 * in size and hold numbers out of range; the others write small levels of their own.
 */
#include "page/page_data.h"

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

// What the level claims and what it has are kept apart: rowcount is 2 while rows is 3, one for
// each row of tiles. The last row is four solid cells, which gives marginRows 1; row 1 has only
// two cells, so the right column is not solid all the way and marginCols stays 0.
TEST(PageData, SaysWhatTheScriptDrawsFrom) {
  const DecodedPage page = decoded(pageOf(kCraftedLevel));
  const JsonValue& d = page.data;
  EXPECT_EQ(d["file"].text, "t.txt");
  EXPECT_EQ(d["rowcount"].number, 2);
  EXPECT_EQ(d["colcount"].number, 4);
  EXPECT_EQ(d["rows"].number, 3);
  EXPECT_EQ(d["cols"].number, 4);
  EXPECT_EQ(d["marginRows"].number, 1);
  EXPECT_EQ(d["marginCols"].number, 0);
  // The numbers come in pairs, a row length and how many rows in succession have it: 4,1 then 2,1
  // then 4,1 is three rows of 4, 2 and 4 cells. The two long rows are not joined, because the
  // short one lies between them.
  std::vector<std::int64_t> runs;
  for (const JsonValue& v : d["rowRuns"].items) runs.push_back(v.number);
  EXPECT_EQ(runs, (std::vector<std::int64_t>{4, 1, 2, 1, 4, 1}));
}

// The legend, ascending, with every kind's name and colour, hidden ones
// drawn as their open kind.
TEST(PageData, ListsEveryKindInTheLegend) {
  const DecodedPage page = decoded(pageOf(kCraftedLevel));
  const JsonValue& d = page.data;
  struct Row {
    std::int64_t code, count;
    std::string name, colour;
    bool hidden;
  };
  // The counts add up to 10, the cells in rows of 4, 2 and 4, so no drawn cell goes uncounted. 101
  // and 106 share the colours of 1 and 6, and 111 and 112 are named and coloured though no open
  // cell of their kinds occurs.
  const std::vector<Row> legend = {
      {1, 1, "Ground", "#c8a46e", false},
      {6, 1, "Lava", "#ff3b00", false},
      {38, 4, "Solid rock", "#2b2b2b", false},
      {101, 1, "Hidden ground", "#c8a46e", true},
      {106, 1, "Hidden lava", "#ff3b00", true},
      {111, 1, "Hidden water", "#2f7fe0", true},
      {112, 1, "Hidden slimy slug hole", "#8e44ad", true},
  };
  // Ends the test on a mismatch, so the loop below cannot ask for an entry that the page's legend
  // lacks.
  ASSERT_EQ(d["legend"].items.size(), legend.size());
  for (std::size_t i = 0; i < legend.size(); ++i) {
    const JsonValue& entry = d["legend"][i];
    EXPECT_EQ(entry["code"].number, legend[i].code);
    EXPECT_EQ(entry["count"].number, legend[i].count);
    EXPECT_EQ(entry["name"].text, legend[i].name);
    EXPECT_EQ(entry["colour"].text, legend[i].colour);
    EXPECT_EQ(entry["hidden"].flag, legend[i].hidden) << legend[i].name;
  }
}

TEST(PageData, CountsTheTotalsAndSaysWhatIsAmiss) {
  const DecodedPage page = decoded(pageOf(kCraftedLevel));
  const JsonValue& d = page.data;
  EXPECT_EQ(d["totals"]["crystals"].number, 306);
  EXPECT_EQ(d["totals"]["ore"].number, 13);
  EXPECT_EQ(d["totals"]["landslides"].number, 5);
  EXPECT_EQ(d["totals"]["lavaspread"].number, 3);
  // These are the ends of the range that the height warning below names: a value beyond it counts
  // as the nearest end and stretches the scale no further.
  EXPECT_EQ(d["heightLow"].number, -32768);
  EXPECT_EQ(d["heightHigh"].number, 32767);
  std::vector<std::string> warnings;
  for (const JsonValue& w : d["warnings"].items) warnings.push_back(w.text);
  // The whole list is compared, so the order, the singular in "1 number" and "1 drawn cell", and
  // the absence of further warnings all count. Wrong sizes come first, section by section, then
  // values out of range.
  EXPECT_EQ(
      warnings,
      (std::vector<std::string>{
          "tiles: 3 rows, where rowcount says 2; the picture shows the tiles there are",
          "tiles: row 1 has 2 numbers, where colcount says 4; the picture shows the tiles there "
          "are",
          "height: 2 rows, where rowcount + 1 says 3; cells without a height show none",
          "height: row 0 has 4 numbers, where colcount + 1 says 5; cells without a height show "
          "none",
          "height: row 1 has 1 number, where colcount + 1 says 5; cells without a height show none",
          "crystals: row 1 has 2 numbers, where colcount says 4; cells without a count show none",
          "ore: 3 rows, where rowcount says 2; cells without a count show none",
          "ore: row 1 has 2 numbers, where colcount says 4; cells without a count show none",
          "height: 2 drawn cells hold a value outside -32768 to 32767, shown at the nearest "
          "end of that range",
          "crystals: 1 drawn cell holds a value outside 0 to 255, shown at the nearest end of "
          "that range",
          "ore: 1 drawn cell holds a value outside 0 to 255, shown at the nearest end of that "
          "range",
      }));
}

// The heights' scale spans the drawn cells only: a height past a tile row's
// end is not drawn, and neither is a height row past the tiles.
TEST(PageData, TheHeightScaleSpansTheDrawnCells) {
  struct Case {
    std::string level;
    std::int64_t low, high;
  };
  // In the first level two tiles are drawn, so only 5 and -3 count; 900 lies past the row's end
  // and -700 in a row without tiles. Without heights both ends are 0, but a lone -40 gives -40
  // twice: zero is not mixed in.
  const Case cases[] = {
      {"tiles{\n1,1,\n}\nheight{\n5,-3,900,\n-700,\n}\n", -3, 5},
      {"tiles{\n1,\n}\n", 0, 0},
      {"tiles{\n1,\n}\nheight{\n-40,\n}\n", -40, -40},
  };
  for (const Case& c : cases) {
    const DecodedPage page = decoded(pageOf(c.level));
    EXPECT_EQ(page.data["heightLow"].number, c.low) << c.level;
    EXPECT_EQ(page.data["heightHigh"].number, c.high) << c.level;
  }
}

// Codes the table does not know, beyond the byte the cell gives a code, and
// the unknown colour.
TEST(PageData, MoreThan255CodesDrawTheRestAsOther) {
  // 310 different codes in one row, from -70 to 2093 in steps of 7. The first 255 get legend
  // entries, the last of them 244 * 7 = 1708 at index 254; the cell after it, 1715, finds no entry
  // left and decodes as -1.
  std::string row;
  for (int code = -10; code < 300; ++code) row += std::to_string(code * 7) + ",";
  const DecodedPage page = decoded(pageOf("tiles{\n" + row + "\n}\n"));
  const JsonValue& legend = page.data["legend"];
  ASSERT_EQ(legend.items.size(), 255u);
  EXPECT_EQ(legend[0]["code"].number, -70);
  EXPECT_EQ(legend[0]["name"].text, "Unknown code -70");
  EXPECT_EQ(legend[0]["colour"].text, "#808080");
  EXPECT_EQ(legend[254]["code"].number, 244 * 7);
  EXPECT_EQ(page.rows[0][254].code, 244 * 7);
  EXPECT_EQ(page.rows[0][255].code, -1);
  EXPECT_EQ(page.data["other"]["name"].text, "one of many other codes");
  // Searched for rather than compared as a list, since a level of bare tiles brings other warnings
  // too.
  bool warned = false;
  for (const JsonValue& w : page.data["warnings"].items) {
    warned =
        warned || w.text == "tiles: more than 255 different codes; the rest are drawn as other";
  }
  EXPECT_TRUE(warned);
}

// Hostile file names reach the page as the text they are, and never end the
// script element or form a character reference.
TEST(PageData, AHostileFileNameIsTheTextItIs) {
  const std::string names[] = {"</script><script>alert(1)</script>.txt", "quote\"and\\back.txt",
                               "a&amp;b<!--c.txt", "\xe2\x80\xa8line.txt", "été_日本.txt"};
  for (const std::string& name : names) {
    const std::string html = pageOf("tiles{\n1,\n}\n", name);
    const std::string data =
        textBetween(html, "<script type=\"application/json\" id=\"level-meta\">", "</script>");
    // Without a raw < neither a closing tag nor a comment can begin inside the element, and
    // without a raw & no reference can.
    EXPECT_EQ(data.find('<'), std::string::npos) << name;
    EXPECT_EQ(data.find('&'), std::string::npos) << name;
    EXPECT_EQ(data.find("\xe2\x80\xa8"), std::string::npos) << name;
    // The escapes must undo themselves exactly: the name spelled with &amp; comes back with those
    // five characters, not as a bare &.
    EXPECT_EQ(decoded(html).data["file"].text, name);
  }
}

}  // namespace
