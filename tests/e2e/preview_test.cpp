// leveldata-preview, run as a map maker runs it: on the converted sample and
// on files that are no level files, and its page opened in a real headless
// browser.
#include <set>

#include "e2e/e2e_fixture.h"
#include "kit/sample_expectations.h"
#include "support/png_pixels.h"

namespace {

using namespace testing_support;

const std::string kOldPage = "<p>an older page</p>";

class Preview : public EndToEnd {
 protected:
  // The sample map converted, as leveldata.txt in the scratch folder.
  void stageSampleLevel() const {
    const MemoryRun run = runInMemory(sampleFolder(), "x\n");
    ASSERT_EQ(run.end, RunEnd::Completed);
    writeFile(level(), run.level);
  }
  FinishedRun preview(std::vector<std::string> arguments, std::string_view input = "") {
    child_.arguments = std::move(arguments);
    return runProgram(scratch_.path, input, child_);
  }
  fs::path page() const { return scratch_ / "leveldata.html"; }
  std::vector<std::string> names() const { return scratch_.names(); }
};

TEST_F(Preview, WritesThePageBesideTheLevelFile) {
  stageSampleLevel();
  const FinishedRun r = preview({"leveldata.txt"});
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.console, onConsole("Wrote leveldata.html (16 rows of tiles, 0 warnings).\n"));
  EXPECT_EQ(r.errorOutput, "");
  const std::string html = readFile(page());
  EXPECT_EQ(html.substr(0, 15), "<!DOCTYPE html>");
  EXPECT_NE(html.find("{\"file\":\"leveldata.txt\",\"rowcount\":16,\"colcount\":16"),
            std::string::npos);
  // Self-contained: nothing is fetched from anywhere.
  EXPECT_EQ(html.find("http"), std::string::npos);
  EXPECT_EQ(html.find(" src="), std::string::npos);
  EXPECT_EQ(names(), (std::vector<std::string>{"leveldata.html", "leveldata.txt"}));
}

TEST_F(Preview, APageNamedWithDashOReplacesAnOlderOne) {
  stageSampleLevel();
  writeFile(scratch_ / "view.html", kOldPage);
  const FinishedRun r = preview({"-o", "view.html", "leveldata.txt"});
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(readFile(scratch_ / "view.html").substr(0, 15), "<!DOCTYPE html>");
  EXPECT_EQ(names(), (std::vector<std::string>{"leveldata.txt", "view.html"}));
}

TEST_F(Preview, WithNoArgumentItDrawsLeveldataTxtAndWaitsLikeTheConverter) {
  stageSampleLevel();
  RunningProgram program = startProgram(scratch_.path, child_);
  const std::string expected =
      onConsole("Wrote leveldata.html (16 rows of tiles, 0 warnings).\n" + kPrompt);
  ASSERT_TRUE(readConsoleUntil(program, expected));
  EXPECT_TRUE(stillRunningAfter(program, std::chrono::milliseconds(300)));
  sendInput(program, "\n\nq\n");
  ASSERT_TRUE(waitForExit(program));
  EXPECT_EQ(program.exitStatus, 0);
  EXPECT_EQ(program.console, expected);
  EXPECT_TRUE(fs::exists(page()));
  closeProgram(program);
}

TEST_F(Preview, HelpAndVersion) {
  const std::string usage =
      "Usage: leveldata-preview [LEVELFILE] [-o PAGE]\n"
      "Draws a level file as a web page that opens offline in any browser.\n"
      "  LEVELFILE  the level file to draw (default: leveldata.txt in this folder)\n"
      "  -o PAGE    where to write the page (default: LEVELFILE with .html in place of .txt)\n"
      "  --help     show this text\n"
      "  --version  show the version\n"
      "On Windows, drop a level file onto leveldata-preview.exe to draw it.\n";
  FinishedRun r = preview({"--help"});
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.console, onConsole(usage));
  r = preview({"--version"});
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.console, onConsole("leveldata-preview " MAP2LEVELDATA_VERSION "\n"));
  r = preview({"--colour"});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(r.errorOutput, onConsole("leveldata-preview: unknown option --colour\n" + usage));
}

// Dropping a file onto the program passes its whole path: the page goes
// beside that file, wherever the program runs.
TEST_F(Preview, ADroppedFileGetsItsPageBesideIt) {
  fs::create_directory(scratch_ / "map");
  const MemoryRun run = runInMemory(sampleFolder(), "x\n");
  writeFile(scratch_ / "map" / "leveldata.txt", run.level);
  std::string dropped = (scratch_ / "map" / "leveldata.txt").string();
  if (programUnderTest().launched) {  // as Windows passes it: Wine's Z: drive is the root
    std::replace(dropped.begin(), dropped.end(), '/', '\\');
    dropped = "Z:" + dropped;
  }
  const FinishedRun r = preview({dropped});
  EXPECT_EQ(r.exitStatus, 0) << r.errorOutput;
  EXPECT_TRUE(fs::exists(scratch_ / "map" / "leveldata.html"));
  EXPECT_EQ(names(), std::vector<std::string>{"map"});
}

// A shape the converter really writes is drawn, with its warning on the page.
TEST_F(Preview, AShapeThatDisagreesWithItsCountsIsDrawnWithAWarning) {
  writeFile(level(), std::string("info{\r\nrowcount:1\r\ncolcount:2\r\n}\r\n"
                                 "tiles{\r\n38,1,\r\n38,38,\r\n}\r\n"));
  const FinishedRun r = preview({"leveldata.txt"});
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.console, onConsole("Wrote leveldata.html (2 rows of tiles, 5 warnings).\n"));
  const std::string html = readFile(page());
  EXPECT_NE(html.find("\"tiles: 2 rows hold 2 tokens; rowcount says 1\""), std::string::npos);
  EXPECT_NE(html.find("\"resources: no such section\""), std::string::npos);
}

// Files that are no level files, and files that are not there: status 1, one
// message, no page, and an older page left as it was.
struct BadFile {
  const char* name;
  std::string content;  // written as leveldata.txt, unless `folder`
  bool folder;          // a folder named leveldata.txt instead
  bool missing;         // no leveldata.txt at all
  std::string message;
};

void PrintTo(const BadFile& row, std::ostream* out) {
  *out << row.name;
}

const std::string kNoPage = " No page was written.\n";
const std::string kCannotRead =
    "Couldn't read leveldata.txt: there is no such file, or it cannot be opened.\n";

const BadFile kBadFiles[] = {
    {"Empty", "", false, false,
     "leveldata.txt: line 1: expected a level file, found an empty file." + kNoPage},
    {"Binary", std::string("\x89PNG\r\n\x1a\n", 8), false, false,
     "leveldata.txt: line 1: expected text, found byte 0x89." + kNoPage},
    {"NoTiles", "info{\r\nrowcount:8\r\n}\r\n", false, false,
     "leveldata.txt: line 4: expected a \"tiles{\" section, found none in the file." + kNoPage},
    {"Unclosed", "tiles{\r\n38,38,\r\n", false, false,
     "leveldata.txt: line 3: expected \"}\" closing the tiles section of line 1, found the end of "
     "the file." +
         kNoPage},
    {"NotANumber", "tiles{\r\n38,rock,\r\n}\r\n", false, false,
     "leveldata.txt: line 2: expected a number from -2147483648 to 2147483647, found \"rock\"." +
         kNoPage},
    {"Missing", "", false, true, kCannotRead},
    {"AFolder", "", true, false, kCannotRead},
};

class PreviewOfABadFile : public Preview, public ::testing::WithParamInterface<BadFile> {};

TEST_P(PreviewOfABadFile, FailsCleanlyAndKeepsTheOlderPage) {
  const BadFile& row = GetParam();
  if (row.folder) {
    fs::create_directory(level());
  } else if (!row.missing) {
    writeFile(level(), row.content);
  }
  writeFile(page(), kOldPage);
  const FinishedRun r = preview({"leveldata.txt"});
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(r.errorOutput, onConsole(row.message));
  EXPECT_EQ(r.console, "");
  EXPECT_EQ(readFile(page()), kOldPage);
  std::vector<std::string> expected = {"leveldata.html"};
  if (!row.missing) expected.push_back("leveldata.txt");
  EXPECT_EQ(names(), expected);
}

INSTANTIATE_TEST_SUITE_P(Files, PreviewOfABadFile, ::testing::ValuesIn(kBadFiles),
                         [](const ::testing::TestParamInfo<BadFile>& info) {
                           return info.param.name;
                         });

// Under Wine: the Windows build writes the very page the native build does.
TEST_F(Preview, ThePageIsByteForByteTheNativeBuildsOne) {
  if (programUnderTest().reference.empty()) GTEST_SKIP() << "no --reference build given";
  stageSampleLevel();
  ASSERT_EQ(preview({"leveldata.txt", "-o", "windows.html"}).exitStatus, 0);
  ChildSettings native;
  native.command = {programUnderTest().reference};
  native.arguments = {"leveldata.txt", "-o", "native.html"};
  ASSERT_EQ(runProgram(scratch_.path, "", native).exitStatus, 0);
  const std::string windows = readFile(scratch_ / "windows.html");
  EXPECT_GT(windows.size(), 10000u);
  EXPECT_TRUE(windows == readFile(scratch_ / "native.html"));
}

// The page in a real browser: what it shows must be what the sample's layers say.
class InABrowser : public Preview {
 protected:
  void SetUp() override {
    if (programUnderTest().browser.empty()) GTEST_SKIP() << "no --browser given";
    if (programUnderTest().launched) GTEST_SKIP() << "the page is the native one; see above";
    stageSampleLevel();
    ASSERT_EQ(preview({"leveldata.txt"}).exitStatus, 0);
  }
  // Runs the browser on the page; returns its standard output.
  std::string browse(const std::vector<std::string>& what) {
    ChildSettings browser;
    browser.command = {programUnderTest().browser,
                       "--headless",
                       "--no-sandbox",
                       "--disable-gpu",
                       "--disable-quic",
                       "--no-first-run",
                       "--disable-background-networking",
                       "--disable-component-update",
                       "--disable-sync",
                       "--user-data-dir=" + (scratch_ / "profile").string(),
                       "--window-size=1200,1000",
                       "--hide-scrollbars"};
    browser.arguments = what;
    browser.arguments.push_back("file://" + page().string());
    const FinishedRun r = runProgram(scratch_.path, "", browser);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exitStatus, 0) << r.errorOutput;
    return r.console;
  }
  // The text between `before` and the next `until` after it, from `from` on;
  // empty when `before` is not there.
  static std::string between(const std::string& dom, const std::string& before, char until,
                             std::size_t from = 0) {
    const std::size_t start = dom.find(before, from);
    if (start == std::string::npos) return "";
    const std::size_t begin = start + before.size();
    return dom.substr(begin, dom.find(until, begin) - begin);
  }
};

TEST_F(InABrowser, TheDrawnPageShowsTheSamplesCodesCountsAndTotals) {
  const std::string dom = browse({"--dump-dom"});
  const ExpectedLevel e = expectedSampleLevel();
  EXPECT_NE(dom.find("data-rendered=\"true\""), std::string::npos);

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
  const ExpectedLevel e = expectedSampleLevel();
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
}

}  // namespace
