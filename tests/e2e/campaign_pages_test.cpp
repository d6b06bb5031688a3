// A campaign's pages in a real browser: the index lists every map with its
// status, counts and thumbnail and links every page, and every page shows
// the cells that need a look.
#include "e2e/campaign_fixture.h"

namespace {

using namespace testing_support;
using namespace campaign_e2e;

// A relative link's path: percent escapes decoded.
std::string decodedLink(const std::string& link) {
  std::string path;
  for (std::size_t i = 0; i < link.size(); ++i) {
    if (link[i] == '%' && i + 2 < link.size()) {
      path += static_cast<char>(std::stoi(link.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      path += link[i];
    }
  }
  return path;
}

// A map of the index page's test, and what its card must say.
struct IndexMap {
  std::string folder;
  MemoryFolder layers;
  std::string status;
  std::string counts;  // crystals, ore, landslide and lava-spread entries
  std::string facts;   // the line that says them
};

// A converted map's card: its counts, its facts, its thumbnail drawn and its
// link to a page that is there.
void expectConvertedCard(const std::string& html, const IndexMap& map, const fs::path& campaign) {
  EXPECT_EQ(between(html, "data-crystals=\"", '"') + " " + between(html, "data-ore=\"", '"') + " " +
                between(html, "data-landslides=\"", '"') + " " +
                between(html, "data-lavaspread=\"", '"'),
            map.counts)
      << map.folder;
  // Its sizes are held together by no-break spaces.
  std::string facts = between(between(html, "<p class=\"facts\"", '<'), ">", '\0');
  for (std::size_t at; (at = facts.find("&nbsp;")) != std::string::npos;) {
    facts.replace(at, 6, " ");
  }
  EXPECT_EQ(facts, map.facts) << map.folder;
  EXPECT_NE(between(html, "<canvas class=\"thumb\"", '>').find("data-rendered=\"true\""),
            std::string::npos)
      << map.folder;
  const std::string link = between(html, "href=\"", '"');
  EXPECT_TRUE(fs::is_regular_file(campaign / decodedLink(link))) << map.folder << ": " << link;
}

// A map 1 cell wide and 127 tall, and one 127 wide and 2 tall: each
// thumbnail within 160 pixels each way, drawn, and not empty.
TEST_F(Campaign, ATallOrWideMapsThumbnailKeepsWithin160PixelsEachWay) {
  if (programUnderTest().browser.empty()) GTEST_SKIP() << "no --browser given";
  if (programUnderTest().launched) GTEST_SKIP() << "the pages are the native ones";
  const std::pair<const char*, MemoryFolder> maps[] = {
      {"Tall", folderWith(LayerId::Cror, 1, 127, std::vector<int>(127, 1))},
      {"Wide", folderWith(LayerId::Cror, 127, 2, std::vector<int>(254, 1))}};
  for (const auto& [name, layers] : maps) {
    fs::create_directories(scratch_ / "Campaign" / name);
    writeFolder(scratch_ / "Campaign" / name, layers);
  }
  child_.arguments = {"--no-wait", "--preview", "Campaign"};
  ASSERT_EQ(run("").exitStatus, 0);
  const std::string dom =
      browsePage(scratch_ / "profile", scratch_ / "Campaign" / "levels.html", {"--dump-dom"});
  for (const auto& [name, layers] : maps) {
    const std::size_t card =
        dom.find("<article class=\"map\" data-map=\"" + std::string(name) + "\"");
    ASSERT_NE(card, std::string::npos) << name;
    const std::string canvas = between(dom.substr(card), "<canvas class=\"thumb\"", '>');
    const int width = std::stoi(between(canvas, "width=\"", '"'));
    const int height = std::stoi(between(canvas, "height=\"", '"'));
    EXPECT_GT(width, 0) << name;
    EXPECT_GT(height, 0) << name;
    EXPECT_LE(width, 160) << name;
    EXPECT_LE(height, 160) << name;
  }
}

// The index page in a real browser: every map with its status and counts,
// every thumbnail drawn, every link to a page that is there.
TEST_F(Campaign, TheIndexListsEveryMapAndLinksEveryPage) {
  if (programUnderTest().browser.empty()) GTEST_SKIP() << "no --browser given";
  if (programUnderTest().launched) GTEST_SKIP() << "the pages are the native ones";
  MemoryFolder single = folderWith(LayerId::Cror, 1, 1, {1});  // one crystal
  slot(single, LayerId::Erod) = makeLayer(1, 1, {1});          // one lava-spread entry
  const IndexMap maps[] = {
      {"Level1", workedExampleFolder(), "converted", "9 4 8 4",
       "3 x 2 cells on a grid of 8 x 8; 9 crystals, 4 ore, 8 landslide entries, 4 lava-spread "
       "entries"},
      {"Level2", patternFolder(), "converted", "352 536 32 108",
       "12 x 10 cells on a grid of 16 x 16; 352 crystals, 536 ore, 32 landslide entries, 108 "
       "lava-spread entries"},
      {"Niveau \xc3\xa9t\xc3\xa9 #3", workedExampleRequiredOnly(), "converted", "0 0 0 0",
       "3 x 2 cells on a grid of 8 x 8; 0 crystals, 0 ore, 0 landslide entries, 0 lava-spread "
       "entries"},
      {"Level4", missingDugg(), "failed", "", ""},
      {"Level5", single, "converted", "1 0 0 1",
       "1 x 1 cells on a grid of 8 x 8; 1 crystal, 0 ore, 0 landslide entries, 1 lava-spread "
       "entry"},
  };
  for (const IndexMap& map : maps) {
    fs::create_directories(scratch_ / "Campaign" / map.folder);
    writeFolder(scratch_ / "Campaign" / map.folder, map.layers);
  }
  child_.arguments = {"--no-wait", "--preview", "Campaign"};
  ASSERT_EQ(run("").exitStatus, 1);
  const std::string dom =
      browsePage(scratch_ / "profile", scratch_ / "Campaign" / "levels.html", {"--dump-dom"});
  EXPECT_NE(dom.find("<body data-rendered=\"true\">"), std::string::npos);
  for (const IndexMap& map : maps) {
    const std::size_t card = dom.find("<article class=\"map\" data-map=\"" + map.folder + "\"");
    ASSERT_NE(card, std::string::npos) << map.folder;
    const std::string html = dom.substr(card, dom.find("</article>", card) - card);
    EXPECT_EQ(between(html, "data-status=\"", '"'), map.status) << map.folder;
    if (map.status != "converted") {
      EXPECT_NE(html.find("Couldn't open Dugg.map file!"), std::string::npos);
      EXPECT_NE(html.find("<p class=\"next-step\">" + kDuggStep.substr(3) + "</p>"),
                std::string::npos)
          << html;
      EXPECT_EQ(html.find("<canvas"), std::string::npos);
      EXPECT_EQ(html.find("href="), std::string::npos);
      continue;
    }
    expectConvertedCard(html, map, scratch_ / "Campaign");
  }
}

// A map's line from the console, its further lines joined again: each line
// end and its indent read as one blank.
std::string joinedLine(const std::string& console, const std::string& start) {
  std::size_t at = console.find(start);
  if (at == std::string::npos) return "";
  std::string line;
  for (at += start.size(); at < console.size();) {
    const std::size_t end = console.find('\n', at);
    line += console.substr(at, end - at);
    if (end == std::string::npos || console.compare(end + 1, 2, "  ") != 0) break;
    at = console.find_first_not_of(' ', end + 1);
    line += ' ';
  }
  return line;
}

// The attribute `name` of the first tag that starts with `tag` in `html`.
std::string attributeOf(const std::string& html, const std::string& tag, const std::string& name) {
  const std::size_t at = html.find(tag);
  if (at == std::string::npos) return "";
  return between(html.substr(at, html.find('>', at) - at), " " + name + "=\"", '"');
}

// The panel's kinds as its data-kinds holds them: every kind, in order.
std::string kindsJson(const LookCase& c) {
  std::string json = "{";
  for (std::size_t k = 0; k < kLookKinds; ++k) {
    const auto kind = static_cast<LookKind>(k);
    const std::int64_t count = c.kinds.count(kind) != 0 ? c.kinds.at(kind) : 0;
    json += std::string(k == 0 ? "" : ",") + "&quot;" + kLookKindNames[k] +
            "&quot;:" + std::to_string(count);
  }
  return json + "}";
}

// The cells the panel lists, as the case lists them: column, row, kind.
std::vector<std::vector<std::int64_t>> listedIn(const std::string& panel) {
  std::vector<std::vector<std::int64_t>> listed;
  for (std::size_t at = panel.find("<button"); at != std::string::npos;
       at = panel.find("<button", at + 1)) {
    const std::string tag = panel.substr(at, panel.find('>', at) - at);
    const std::string kind = between(tag, "data-kind=\"", '"');
    const auto named = std::find(std::begin(kLookKindNames), std::end(kLookKindNames), kind);
    listed.push_back({std::stoll(between(tag, "data-x=\"", '"')),
                      std::stoll(between(tag, "data-y=\"", '"')),
                      static_cast<std::int64_t>(named - std::begin(kLookKindNames))});
  }
  return listed;
}

// A campaign of maps that each need a look for one reason, and one for
// every reason: each map's line and page, the summary and the index say
// how many cells need a look, of which kinds, and where.
TEST_F(Campaign, EveryPageShowsTheCellsThatNeedALook) {
  if (programUnderTest().browser.empty()) GTEST_SKIP() << "no --browser given";
  if (programUnderTest().launched) GTEST_SKIP() << "the pages are the native ones";
  std::int64_t total = 0, maps = 0;
  for (const LookCase& c : lookCases()) {
    fs::create_directories(scratch_ / "Campaign" / c.name);
    writeFolder(scratch_ / "Campaign" / c.name, lookFolder(c));
    total += c.cells;
    maps += c.cells > 0 ? 1 : 0;
  }
  child_.arguments = {"--no-wait", "Campaign"};
  const FinishedRun r = run("");
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_NE(r.console.find(std::to_string(lookCases().size()) + " maps converted, 0 failed; " +
                           std::to_string(maps) + " maps have cells that need a look.\n"),
            std::string::npos)
      << r.console;
  for (const LookCase& c : lookCases()) {
    const std::string line = joinedLine(r.console, "Campaign/" + c.name + ": ");
    if (c.line.empty()) {
      EXPECT_EQ(line.find("a look"), std::string::npos) << line;
    } else {
      EXPECT_NE((line + ";").find(", " + c.line + ";"), std::string::npos) << line;
    }
    const std::string dom = browsePage(
        scratch_ / "profile", scratch_ / "Campaign" / c.name / "leveldata.html", {"--dump-dom"});
    const std::size_t at = dom.find("<section id=\"needs-look\"");
    ASSERT_NE(at, std::string::npos) << c.name;
    const std::string panel = dom.substr(at, dom.find("</section>", at) - at);
    EXPECT_EQ(attributeOf(panel, "<section", "data-count"), std::to_string(c.cells)) << c.name;
    EXPECT_EQ(attributeOf(panel, "<section", "data-kinds"), kindsJson(c)) << c.name;
    EXPECT_EQ(listedIn(panel), c.listed) << c.name;
  }
  const std::string unknown =
      browsePage(scratch_ / "profile", scratch_ / "Campaign" / "UnknownTiles" / "leveldata.html",
                 {"--dump-dom"});
  EXPECT_NE(unknown.find("<td class=\"\">Unknown tile: became ground</td>"), std::string::npos);
  const std::string index =
      browsePage(scratch_ / "profile", scratch_ / "Campaign" / "levels.html", {"--dump-dom"});
  EXPECT_EQ(attributeOf(index, "<div id=\"summary\"", "data-looks"), std::to_string(total));
  for (const LookCase& c : lookCases()) {
    EXPECT_EQ(
        attributeOf(index, "<article class=\"map\" data-map=\"" + c.name + "\"", "data-looks"),
        std::to_string(c.cells))
        << c.name;
  }
}

}  // namespace
