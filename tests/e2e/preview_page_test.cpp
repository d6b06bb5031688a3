// leveldata-preview's page opened in a real headless browser: what it draws
// at known cells, what it says of them, its legend, its pictures at every
// size and stride. Its arguments and files are preview_test.cpp's.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <tuple>

#include "e2e/e2e_fixture.h"
#include "e2e/preview_fixture.h"
#include "kit/crafted_level.h"
#include "kit/pattern_expectations.h"
#include "kit/solid_rock_map.h"
#include "level/level_file.h"
#include "page/page_writer.h"
#include "support/page_cells.h"
#include "support/png_pixels.h"
#include "support/program_texts.h"

namespace {

using namespace testing_support;

// The page in a real browser: what it shows must be what the pattern's layers say.
class InABrowser : public Preview {
 protected:
  void SetUp() override {
    if (programUnderTest().browser.empty()) GTEST_SKIP() << "no --browser given";
    if (programUnderTest().launched) GTEST_SKIP() << "the page is the native one; see above";
    stageLevel();
    ASSERT_EQ(preview({"leveldata.txt"}).exitStatus, 0);
  }
  virtual void stageLevel() { stagePatternLevel(); }
  // Runs the browser on the page, at `fragment` ("#cell=1,2"); returns its
  // standard output.
  std::string browse(const std::vector<std::string>& what, const std::string& fragment = "") {
    return browsePage(scratch_ / "profile", page(), what, fragment);
  }
};

TEST_F(InABrowser, TheDrawnPageShowsTheSamplesCodesCountsAndTotals) {
  const std::string dom = browse({"--dump-dom"});
  const ExpectedLevel e = expectedPatternLevel();
  EXPECT_NE(dom.find("data-rendered=\"true\""), std::string::npos);
  // The map's folder, then the file: open tabs tell the maps apart.
  const std::string heading = scratch_.path.filename().string() + " \xe2\x80\x94 leveldata.txt";
  EXPECT_EQ(between(dom, "<title>", '<'), heading);
  EXPECT_EQ(between(dom, "<h1 id=\"title\">", '<'), heading);

  std::map<int, int> counts;
  for (const auto& row : e.tiles) {
    for (int code : row) ++counts[code];
  }
  std::map<int, int> shown;
  const std::string row = "<tr data-code=\"";
  for (std::size_t at = dom.find(row); at != std::string::npos; at = dom.find(row, at + 1)) {
    shown[std::stoi(between(dom, row, '"', at))] =
        std::stoi(between(dom, "data-count=\"", '"', at));
  }
  EXPECT_EQ(shown, counts);

  auto total = [&](const std::string& key) {
    return between(dom, "data-total=\"" + key + "\">", '<');
  };
  EXPECT_EQ(total("crystals"), std::to_string(e.crystalTotal));
  EXPECT_EQ(total("ore"), std::to_string(e.oreTotal));
  EXPECT_EQ(total("landslides"), std::to_string(e.landslides.size()));
  EXPECT_EQ(total("lavaspread"), std::to_string(e.lavaSpread.size()));
}

TEST_F(InABrowser, TheCentreOfAKnownCellHasItsKindsLegendColour) {
  const std::string dom = browse({"--dump-dom"});
  browse({"--screenshot=" + (scratch_ / "shot.png").string()});
  PngImage shot;
  ASSERT_TRUE(readPng((scratch_ / "shot.png").string(), shot));
  const int left = std::stoi(between(dom, "data-left=\"", '"'));
  const int top = std::stoi(between(dom, "data-top=\"", '"'));
  const int size = std::stoi(between(dom, "data-cell-size=\"", '"'));
  ASSERT_GE(size, 8);
  const ExpectedLevel e = expectedPatternLevel();
  const std::pair<int, int> cells[] = {{0, 0}, {5, 3}, {11, 9}, {2, 7}, {8, 1}, {6, 6}};
  std::set<int> codesSeen;
  for (const auto& [x, y] : cells) {
    const int code = e.tiles[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
    codesSeen.insert(code);
    const std::size_t legendRow = dom.find("<tr data-code=\"" + std::to_string(code) + "\"");
    ASSERT_NE(legendRow, std::string::npos) << "no legend row for code " << code;
    const std::string colour = between(dom, "style=\"background: rgb(", ')', legendRow);
    ASSERT_FALSE(colour.empty()) << "no swatch for code " << code;
    const auto pixel = shot.rgb(static_cast<std::uint32_t>(left + x * size + size / 2),
                                static_cast<std::uint32_t>(top + y * size + size / 2));
    EXPECT_EQ(std::to_string(pixel[0]) + ", " + std::to_string(pixel[1]) + ", " +
                  std::to_string(pixel[2]),
              colour)
        << "cell " << x << "," << y << " (code " << code << ")";
  }
  EXPECT_GE(codesSeen.size(), 4u);
  // The margin the converter added is hatched from its first column and row
  // on, and the map's own last column and row are not. Pixel (13, 3) of a
  // cell is on the hatching and clear of every corner and frame.
  auto colourAt = [&](int c, int r) {
    const auto p = shot.rgb(static_cast<std::uint32_t>(left + c * size + 13),
                            static_cast<std::uint32_t>(top + r * size + 3));
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
  };
  const std::string hatch = "110,110,110";
  for (int r = 0; r < e.height; ++r) {
    EXPECT_EQ(colourAt(e.width, r), hatch) << "row " << r;
    EXPECT_NE(colourAt(e.width - 1, r), hatch) << "row " << r;
  }
  for (int c = 0; c < e.width; ++c) {
    EXPECT_EQ(colourAt(c, e.height), hatch) << "column " << c;
    EXPECT_NE(colourAt(c, e.height - 1), hatch) << "column " << c;
  }
}

}  // namespace

// The crafted level in the browser: what is drawn at known cells, what the
// page says of them, and the labels of its totals.
class CraftedInABrowser : public InABrowser {
 protected:
  void stageLevel() override { writeFile(level(), kCraftedLevel); }
  struct Shot {
    PngImage image;
    int left = 0, top = 0, size = 0;
    // The colour at pixel (x, y) of the cell in column c, row r.
    std::string at(int c, int r, int x, int y) const {
      const auto p = image.rgb(static_cast<std::uint32_t>(left + c * size + x),
                               static_cast<std::uint32_t>(top + r * size + y));
      return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
    }
  };
  Shot screenshot() {
    const std::string dom = browse({"--dump-dom"});
    browse({"--screenshot=" + (scratch_ / "shot.png").string()});
    Shot shot;
    EXPECT_TRUE(readPng((scratch_ / "shot.png").string(), shot.image));
    shot.left = std::stoi(between(dom, "data-left=\"", '"'));
    shot.top = std::stoi(between(dom, "data-top=\"", '"'));
    shot.size = std::stoi(between(dom, "data-cell-size=\"", '"'));
    return shot;
  }
};

// Each layer's mark at a cell that has it, and none at a cell that has not:
// landslides a red frame, crystals a green corner at the top right, ore an
// orange one at the bottom right, lava spread a magenta one at the bottom
// left; hidden tiles a black corner at the top left; the margin hatched.
TEST_F(CraftedInABrowser, EachLayerMarksTheCellsItNames) {
  const Shot shot = screenshot();
  ASSERT_EQ(shot.size, 24);  // 768 / 4 columns
  const std::string red = "255,0,0", green = "124,252,0", orange = "255,153,0",
                    magenta = "255,0,255", black = "0,0,0", hatch = "110,110,110",
                    ground = "200,164,110", background = "221,221,221";
  struct Pixel {
    int c, r, x, y;
    std::string colour;
    const char* what;
  };
  const Pixel pixels[] = {
      {0, 0, 0, 12, red, "a landslide's frame"},
      {0, 0, 21, 2, green, "crystals"},
      {0, 0, 2, 21, ground, "no lava spread"},
      {0, 0, 21, 21, ground, "no ore"},
      {1, 0, 0, 10, black, "no landslide frame, only the hidden corner"},
      {1, 0, 21, 2, ground, "no crystals"},
      {1, 0, 12, 12, ground, "a hidden tile drawn as its open kind"},
      {2, 0, 21, 2, green, "crystals"},
      {2, 0, 21, 21, orange, "ore"},
      {3, 0, 2, 21, magenta, "lava spread"},
      {3, 0, 2, 2, black, "a hidden tile's corner"},
      {1, 1, 0, 12, red, "a landslide's frame"},
      {1, 1, 2, 21, magenta, "lava spread"},
      {3, 1, 12, 12, background, "no tile: a short row"},
      {0, 2, 5, 3, hatch, "the margin row's hatching"},
      {0, 2, 2, 21, magenta, "lava spread in the margin"},
      {1, 2, 21, 21, orange, "ore in the margin"},
      {1, 2, 2, 21, "43,43,43", "solid rock, no lava spread"},
  };
  for (const Pixel& p : pixels) {
    EXPECT_EQ(shot.at(p.c, p.r, p.x, p.y), p.colour)
        << p.what << " at column " << p.c << ", row " << p.r;
  }
}

// The page describes a cell as pointing at it would; "#cell=x,y" asks it to.
TEST_F(CraftedInABrowser, DescribesKnownCells) {
  // Entries (-1, 0) and (2, 1) name cells off the grid, nearest to (0, 0) and (1, 1).
  const std::string kEdge =
      "Landslide or lava spread at the edge: its list names cells off the map";
  struct Cell {
    const char* fragment;
    std::string description;
  };
  const Cell cells[] = {
      {"#cell=0,0",
       "column 0, row 0<br>tile 1: Ground<br>height -40, crystals 1, ore 0<br>landslide list: yes, "
       "lava-spread list: no<br>needs a look: " +
           kEdge},
      {"#cell=2,0",
       "column 2, row 0<br>tile 112: Hidden slimy slug hole<br>height 32767, crystals 255, ore "
       "2<br>landslide list: no, lava-spread list: no"},
      {"#cell=3,0",
       "column 3, row 0<br>tile 106: Hidden lava<br>height -32768, crystals 0, ore 0<br>landslide "
       "list: no, lava-spread list: yes"},
      {"#cell=1,1",
       "column 1, row 1<br>tile 111: Hidden water<br>height none, crystals 3, ore 0<br>landslide "
       "list: yes, lava-spread list: yes<br>needs a look: " +
           kEdge},
      {"#cell=3,1", "column 3, row 1: no tile in this row."},
      {"#cell=0,2",
       "column 0, row 2 (border)<br>tile 38: Solid rock<br>height none, crystals 0, ore 4<br>"
       "landslide list: no, lava-spread list: yes"},
  };
  for (const Cell& cell : cells) {
    const std::string dom = browse({"--dump-dom"}, cell.fragment);
    // The readout, said as it changes.
    const std::size_t start = dom.find("<div id=\"cell\" aria-live=\"polite\">");
    ASSERT_NE(start, std::string::npos);
    const std::size_t from = dom.find('>', start) + 1;
    EXPECT_EQ(dom.substr(from, dom.find("</div>", from) - from), cell.description) << cell.fragment;
  }
}

// The level file alone tells only the marks whose lists leave the grid:
// entries (5, 5), (-1, 0) and (2, 1), nearest to (3, 2), (0, 0) and (1, 1).
TEST_F(CraftedInABrowser, TellsTheMarksWhoseListsLeaveTheGrid) {
  const std::string dom = browse({"--dump-dom"});
  const std::size_t at = dom.find("<section id=\"needs-look\"");
  ASSERT_NE(at, std::string::npos);
  const std::string panel = dom.substr(at, dom.find("</section>", at) - at);
  const std::string tag = panel.substr(0, panel.find('>'));
  EXPECT_EQ(between(tag, "data-count=\"", '"'), "3");
  EXPECT_EQ(between(tag, "data-kinds=\"", '"'),
            "{&quot;tile&quot;:null,&quot;dugg&quot;:null,&quot;slug&quot;:null,&quot;wall&quot;:"
            "null,&quot;erosion&quot;:null,&quot;resource&quot;:null,&quot;crystals25&quot;:null,"
            "&quot;outside&quot;:3}");
  std::string listed;
  for (std::size_t b = panel.find("<button"); b != std::string::npos;
       b = panel.find("<button", b + 1)) {
    listed += between(panel, "data-kind=\"", '"', b) + " " + between(panel, "data-x=\"", '"', b) +
              "," + between(panel, "data-y=\"", '"', b) + "; ";
  }
  // In reading order, row then column.
  EXPECT_EQ(listed, "outside 0,0; outside 1,1; outside 3,2; ");
  EXPECT_NE(panel.find("This page has only the level file"), std::string::npos);
}

TEST_F(CraftedInABrowser, NamesEveryKindAndLabelsEveryTotal) {
  const std::string dom = browse({"--dump-dom"});
  const std::pair<int, std::string> kinds[] = {{1, "Ground"},
                                               {6, "Lava"},
                                               {38, "Solid rock"},
                                               {101, "Hidden ground"},
                                               {106, "Hidden lava"},
                                               {111, "Hidden water"},
                                               {112, "Hidden slimy slug hole"}};
  for (const auto& [code, name] : kinds) {
    const std::size_t row = dom.find("<tr data-code=\"" + std::to_string(code) + "\"");
    ASSERT_NE(row, std::string::npos) << code;
    EXPECT_NE(dom.substr(row, dom.find("</tr>", row) - row).find("<td>" + name + "</td>"),
              std::string::npos)
        << code;
  }
  const std::pair<std::string, std::string> totals[] = {{"crystals", "crystals 306"},
                                                        {"ore", "ore 13"},
                                                        {"landslides", "landslide entries 5"},
                                                        {"lavaspread", "lava-spread entries 3"}};
  for (const auto& [key, shown] : totals) {
    const std::string label =
        between(dom, "<span>", '<', dom.rfind("<span>", dom.find("data-total=\"" + key + "\"")));
    EXPECT_EQ(label + between(dom, "data-total=\"" + key + "\">", '<'), shown) << key;
  }
}

// The picture "Save picture" saves, shown by the page at "#picture": a PNG
// of the whole grid, one block of pixels a cell, each cell in its kind's
// colour, named after the level's folder.
TEST_F(CraftedInABrowser, SavesThePictureOfTheWholeMap) {
  const std::string dom = browse({"--dump-dom"}, "#picture");
  const std::size_t img = dom.find("<img id=\"picture\"");
  ASSERT_NE(img, std::string::npos);
  const std::string tag = dom.substr(img, dom.find('>', img) - img);
  EXPECT_EQ(between(tag, "data-name=\"", '"'), scratch_.path.filename().string() + ".png");
  const int block = std::stoi(between(tag, "data-block=\"", '"'));
  EXPECT_EQ(block, 16);  // 4,096 pixels over at most 4 cells, at most 16 a cell
  EXPECT_EQ(between(tag, "data-step=\"", '"'), "1");
  const std::string prefix = "src=\"data:image/png;base64,";
  const std::vector<std::uint8_t> png = decodeBase64(between(tag, prefix, '"'));
  writeFile(scratch_ / "picture.png", std::string(png.begin(), png.end()));
  PngImage picture;
  ASSERT_TRUE(readPng((scratch_ / "picture.png").string(), picture));
  EXPECT_EQ(picture.width, 4u * 16);  // the longest row
  EXPECT_EQ(picture.height, 3u * 16);
  // Away from every corner, frame and hatch line: the kind's own colour.
  const std::tuple<int, int, std::string, std::string> cells[] = {
      {0, 0, "200,164,110", "ground"},
      {1, 0, "200,164,110", "hidden ground"},
      {2, 0, "142,68,173", "hidden slug hole"},
      {3, 0, "255,59,0", "hidden lava"},
      {0, 1, "255,59,0", "lava"},
      {1, 1, "47,127,224", "hidden water"},
      {1, 2, "43,43,43", "solid rock"},
  };
  for (const auto& [c, r, colour, kind] : cells) {
    const auto p =
        picture.rgb(static_cast<std::uint32_t>(c * 16 + 9), static_cast<std::uint32_t>(r * 16 + 8));
    EXPECT_EQ(std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]),
              colour)
        << kind << " at column " << c << ", row " << r;
  }
}

// A grid wider than the canvas draws is drawn one cell in `stride`, rounded up.
class WideInABrowser : public InABrowser {
 protected:
  void stageLevel() override {
    std::string row;
    for (int i = 0; i < 10000; ++i) row += "1,";
    writeFile(level(), "tiles{\n" + row + "\n}\n");
  }
};

TEST_F(WideInABrowser, IsDrawnAtAStrideThatFitsIt) {
  const std::string dom = browse({"--dump-dom"});
  EXPECT_EQ(between(dom, "data-stride=\"", '"'), "2");
  EXPECT_NE(dom.find("Drawn one cell in 2 across and down: the grid is 10000 x 1."),
            std::string::npos);
}

namespace {

// The picture the page makes at "#picture", and how long it took.
class PictureInABrowser : public InABrowser {
 protected:
  struct Picture {
    PngImage image;
    std::string step, block;
    int ms = 0;
    long long looked = 0;  // the cells the drawing looked at
  };
  static Picture pictureOf(const fs::path& profile, const fs::path& page) {
    const std::string dom = browsePage(profile, page, {"--dump-dom"}, "#picture");
    const std::string tag = between(dom, "<img id=\"picture\"", '>');
    Picture picture;
    picture.step = between(tag, "data-step=\"", '"');
    picture.block = between(tag, "data-block=\"", '"');
    picture.ms = std::stoi("0" + between(tag, "data-ms=\"", '"'));
    picture.looked = std::stoll("0" + between(tag, "data-looked=\"", '"'));
    const std::vector<std::uint8_t> png =
        decodeBase64(between(tag, "src=\"data:image/png;base64,", '"'));
    const fs::path file = page.parent_path() / "picture.png";
    writeFile(file, std::string(png.begin(), png.end()));
    EXPECT_TRUE(readPng(file.string(), picture.image));
    return picture;
  }
  static std::string colour(const Picture& picture, std::uint32_t x, std::uint32_t y) {
    const auto p = picture.image.rgb(x, y);
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
  }
};

// A crafted file of 32,767 cells whose first row spans 16,384 of them and
// whose other 16,383 rows hold one each: its picture's cost must follow its
// cells, not the 16,384 x 16,384 square its rows span.
class SpanningInABrowser : public PictureInABrowser {
 protected:
  void stageLevel() override {
    std::string text = "tiles{\n";
    for (int i = 0; i < 16384; ++i) text += "1,";
    text += "\n";
    for (int i = 0; i < 16383; ++i) text += "1,\n";
    writeFile(level(), text + "}\n");
  }
};

TEST_F(SpanningInABrowser, ThePictureIsScaledDownAndSaysSo) {
  const Picture picture = pictureOf(scratch_ / "profile", page());
  EXPECT_EQ(picture.step, "4");
  EXPECT_EQ(picture.block, "1");
  EXPECT_EQ(picture.image.width, 4096u);
  EXPECT_EQ(picture.image.height, 4096u);
  EXPECT_EQ(colour(picture, 0, 0), "200,164,110");     // ground, the first cell
  EXPECT_EQ(colour(picture, 4095, 0), "200,164,110");  // the long row's cell 16,380
  EXPECT_EQ(colour(picture, 0, 4095), "200,164,110");  // row 16,380's one cell
  const std::string dom = browse({"--dump-dom"});
  EXPECT_NE(dom.find("The picture is drawn one cell in 4 across and down, to keep it small enough "
                     "to save: the grid is 16384 x 16384."),
            std::string::npos);

  // Its cost follows the cells, not the square the rows span: one in four
  // of the long row's 16,384, and the one cell of each fourth row after it,
  // 4,096 + 4,095, where the square would take 4,096 x 4,096.
  EXPECT_EQ(picture.looked, 8191);

  // A real map of the largest size, for its time beside this one's.
  const fs::path real = scratch_ / "real";
  fs::create_directories(real);
  writeFile(real / "leveldata.txt", solidRockLevel(127, 127));
  ASSERT_EQ(preview({(real / "leveldata.txt").string()}).exitStatus, 0);
  const Picture reference = pictureOf(scratch_ / "profile-real", real / "leveldata.html");
  EXPECT_EQ(reference.image.width, 128u * 16);
  std::cout << "picture: " << picture.ms << " ms, a 127 x 127 map's: " << reference.ms << " ms\n";
}

}  // namespace

namespace {

// A map converted without any optional layer opens with no warning at all.
class RequiredOnlyInABrowser : public InABrowser {
 protected:
  void stageLevel() override { writeFile(level(), runInMemory(workedExampleRequiredOnly()).level); }
};

TEST_F(RequiredOnlyInABrowser, ShowsNoWarning) {
  const std::string dom = browse({"--dump-dom"});
  EXPECT_NE(dom.find("data-rendered=\"true\""), std::string::npos);
  EXPECT_NE(dom.find("<ul class=\"warnings\" id=\"warnings\"></ul>"), std::string::npos);
}

}  // namespace

namespace {

// A tall map, 4 cells wide and 20,000 high: one cell in 2 down and across
// keeps it within 16,384 pixels a side; each cell keeps its kind's colour.
class TallInABrowser : public PictureInABrowser {
 protected:
  void stageLevel() override {
    std::string text = "tiles{\n";
    for (int i = 0; i < 20000; ++i) text += "1,1,38,6,\n";
    writeFile(level(), text + "}\n");
  }
};

TEST_F(TallInABrowser, ThePictureKeepsWithinItsSide) {
  const Picture picture = pictureOf(scratch_ / "profile", page());
  EXPECT_EQ(picture.step, "2");
  EXPECT_EQ(picture.block, "1");
  EXPECT_EQ(picture.image.width, 2u);
  EXPECT_EQ(picture.image.height, 10000u);
  EXPECT_EQ(colour(picture, 0, 0), "200,164,110");  // column 0: ground
  EXPECT_EQ(colour(picture, 1, 9999), "43,43,43");  // column 2 of row 19,998: solid rock
}

// A map wider than the picture's cap, 20,000 cells by 2: ground in every
// fourth column from 0, lava in every fourth from 2, solid rock between.
class WiderThanThePictureInABrowser : public PictureInABrowser {
 protected:
  void stageLevel() override {
    std::string row;
    for (int c = 0; c < 20000; ++c) row += c % 4 == 0 ? "1," : c % 4 == 2 ? "6," : "38,";
    writeFile(level(), "tiles{\n" + row + "\n" + row + "\n}\n");
  }
};

TEST_F(WiderThanThePictureInABrowser, ThePictureIsDrawnOneCellInTwo) {
  const Picture picture = pictureOf(scratch_ / "profile", page());
  EXPECT_EQ(picture.step, "2");
  EXPECT_EQ(picture.image.width, 10000u);
  EXPECT_EQ(picture.image.height, 1u);
  EXPECT_EQ(colour(picture, 0, 0), "200,164,110");  // column 0: ground
  EXPECT_EQ(colour(picture, 1, 0), "255,59,0");     // column 2: lava
  EXPECT_EQ(colour(picture, 9999, 0), "255,59,0");  // column 19,998: lava
}

}  // namespace
