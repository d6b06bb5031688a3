/*
 * Checks the text a campaign run shows, and that maps run one after another stay apart. The first
 * test calls the helpers for numbers, names and links directly. The others build folders in
 * memory, give them to runMap through memoryMap, and look at mapLine's text and the console.
 * runAlone records a map's Outcome by itself, which the pairwise test uses as its standard, level
 * file included; the last test spells out the expected lines in full.
 */
#include "campaign/campaign_run.h"

#include <gtest/gtest.h>

#include <sstream>

#include "campaign/map_folders.h"
#include "files/page_names.h"
#include "kit/map_builder.h"
#include "kit/memory_map.h"
#include "kit/memory_run.h"
#include "kit/negative_size_example.h"
#include "kit/pattern_expectations.h"
#include "kit/worked_example.h"
#include "page/index_page.h"
#include "run/run_line.h"
#include "support/scratch_folder.h"
#include "text/counted.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

TEST(CampaignText, NumbersWarningsAndNames) {
  EXPECT_EQ(withSeparators(0), "0");
  EXPECT_EQ(withSeparators(999), "999");
  EXPECT_EQ(withSeparators(1000), "1,000");
  EXPECT_EQ(withSeparators(-1234567), "-1,234,567");
  GridGeometry geometry = computeGridGeometry(40, 40);
  ConversionTotals totals;
  // headerCells is 40 x 40 = 1,600, as the geometry has it. Once cells is 1,600 too, the warning
  // must be an empty string.
  totals.cells = 2500;
  totals.headerCells = 1600;
  EXPECT_EQ(cellCountWarning(totals, geometry),
            "Surf.map holds 2,500 cells, its header says 40 x 40 = 1,600");
  totals.cells = 1600;
  EXPECT_EQ(cellCountWarning(totals, geometry), "");
  // A file called leveldata.txt takes its picture's name from its folder, since that file name
  // tells no maps apart; mymap.txt gives its own name without the extension.
  EXPECT_EQ(pictureName("maps/Level 1/leveldata.txt"), "Level 1.png");
  EXPECT_EQ(pictureName("maps/mymap.txt"), "mymap.png");
  // The folder a path really names, its "." and ".." followed.
  EXPECT_EQ(pictureName("maps/./Level1/../Level2/leveldata.txt"), "Level2.png");
  EXPECT_EQ(pictureName("maps/Level3/sub/../leveldata.txt"), "Level3.png");
  EXPECT_EQ(pageHeading("maps/Level 1/leveldata.txt"), "Level 1 \xe2\x80\x94 leveldata.txt");
  EXPECT_EQ(pageHeading("maps/mymap.txt"), "mymap.txt");
  // The link is percent-encoded byte by byte, so an accented letter of two UTF-8 bytes becomes
  // %C3%A9. Unescaped, "#" would begin a fragment and the "?" below a query, cutting the path
  // short; "/" stays, as it parts the folders.
  EXPECT_EQ(pageLink("Niveau \xc3\xa9 #1", "leveldata.html"),
            "Niveau%20%C3%A9%20%231/leveldata.html");
  EXPECT_EQ(pageLink("A-b_c.d~e", "leveldata.html"), "A-b_c.d~e/leveldata.html");
  EXPECT_EQ(pageLink("Act 2/Level?1", "leveldata.html"), "Act%202/Level%3F1/leveldata.html");
  // The trailing slash must not give an empty name, as filename() of such a std::filesystem path
  // would.
  EXPECT_EQ(folderName("C/Level1/"), "Level1");
}

struct Outcome {
  std::string line;
  std::string console;
  std::string level;
};

Outcome runAlone(const MemoryFolder& folder, const CampaignOptions& options) {
  Outcome o;
  std::ostringstream console;
  const MapRun map = runMap(memoryMap("M", folder, o.level), options, console);
  o.line = mapLine(map);
  o.console = console.str();
  return o;
}

// One map's fault never changes another's result: after any other map, and
// after itself, a map's line, narration and level file are what they are
// when it runs alone.
TEST(CampaignInMemory, EachMapIsAsIfItRanAlone) {
  MemoryFolder oddSize = workedExampleFolder();
  // Surf.map's 28 bytes become 29: 16 of header and 13 of cells, six whole cells and half of a
  // seventh. Every layer grows here, where in mismatch only High does.
  for (auto& layer : oddSize) layer->push_back(7);
  MemoryFolder headerOnly;
  for (auto& layer : headerOnly) layer = makeLayer(3, 2, {});
  MemoryFolder noDugg = workedExampleFolder();
  slot(noDugg, LayerId::Dugg).reset();
  MemoryFolder mismatch = workedExampleFolder();
  slot(mismatch, LayerId::High)->push_back(0);
  // Maps that convert stand beside maps that stop on the way, so that a run also follows one that
  // ended early. In negativeSizeFolder the width byte 253 is read as 253 - 256 = -3.
  const MemoryFolder folders[] = {workedExampleFolder(),
                                  patternFolder(),
                                  workedExampleRequiredOnly(),
                                  negativeSizeFolder(253, 2, true),
                                  oddSize,
                                  headerOnly,
                                  noDugg,
                                  mismatch};
  for (const bool trace : {false, true}) {
    CampaignOptions options;
    options.trace = trace;
    options.wait = false;
    std::vector<Outcome> alone;
    for (const MemoryFolder& folder : folders) alone.push_back(runAlone(folder, options));
    // Eight folders give 64 ordered pairs for each trace setting; first equal to second is the map
    // run after itself.
    for (std::size_t first = 0; first < std::size(folders); ++first) {
      for (std::size_t second = 0; second < std::size(folders); ++second) {
        std::string firstLevel, secondLevel;
        std::ostringstream console;
        runMap(memoryMap("M", folders[first], firstLevel), options, console);
        // Drops the first map's narration, so that the console compared below holds the second's
        // alone.
        console.str("");
        const MapRun map = runMap(memoryMap("M", folders[second], secondLevel), options, console);
        EXPECT_EQ(mapLine(map), alone[second].line) << first << " then " << second;
        EXPECT_EQ(console.str(), alone[second].console) << first << " then " << second;
        EXPECT_EQ(secondLevel, alone[second].level) << first << " then " << second;
      }
    }
  }
}

// The map's line from its run's report, written out by hand.
TEST(CampaignInMemory, TheLineOfEachEnding) {
  MemoryFolder noDugg = workedExampleFolder();
  slot(noDugg, LayerId::Dugg).reset();
  MemoryFolder surplus = workedExampleFolder();
  // Byte 12 is the height. Set to 1, it leaves Surf.map with 6 cells where the header says 3 x 1 =
  // 3, hence the warning in this map's line.
  for (auto& layer : surplus) (*layer)[12] = 1;
  struct Case {
    MemoryFolder folder;
    FileFault fault;
    std::string line;
  };
  // The kinds in brackets can add up to more than the cells, as one cell may have several: the
  // first line has 1 + 1 + 2 = 4 marks on 3 cells.
  const Case cases[] = {
      {workedExampleFolder(),
       {},
       "M: converted, 3 x 2 cells on a grid of 8 x 8,\n"
       "  9 crystals, 4 ore, 8 landslide entries, 4 lava-spread entries,\n"
       "  3 cells need a look (1 slug hole in lava or water, 1 unknown erosion value, 2 edge "
       "marks)"},
      {workedExampleRequiredOnly(),
       {},
       "M: converted, 3 x 2 cells on a grid of 8 x 8,\n"
       "  0 crystals, 0 ore, 0 landslide entries, 0 lava-spread entries,\n"
       "  1 cell needs a look (1 slug hole in lava or water)"},
      {surplus,
       {},
       "M: converted, 3 x 1 cells on a grid of 8 x 8,\n"
       "  9 crystals, 4 ore, 8 landslide entries, 4 lava-spread entries,\n"
       "  4 cells need a look (1 slug hole in lava or water, 1 unknown erosion value, 4 edge "
       "marks);\n  warning: Surf.map holds 6 cells, its header says 3 x 1 = 3"},
      {noDugg,
       {},
       "M: Couldn't open Dugg.map file!\n  What to do: copy the map's Dugg.map into the folder, "
       "beside its Surf.map: a map needs both."},
      {negativeSizeFolder(253, 2, true),
       {},
       "M: Surf.map says the map is -3 cells wide and 2 tall, which no map is:\n  a map of the old "
       "editor is 1 to 127 cells wide and 0 to 127 tall, so its Surf.map is damaged.\n  What to "
       "do: take Surf.map from the map again: export it anew from the old editor,\n  or copy it "
       "from where the map came from, beside the map's other layers."},
      {workedExampleFolder(),
       {FileFault::At::Rename},
       "M: Couldn't write leveldata.txt! Putting M/leveldata.txt.memory.partial in place of "
       "M/leveldata.txt failed:\n  Is a directory. Any older leveldata.txt is kept as it was.\n"
       "  What to do: act on the reason it gives (a read-only folder, a full disk,\n  or a "
       "leveldata.txt another program holds open), then run again."},
      {workedExampleFolder(),
       {FileFault::At::ReadOnly},
       "M: leveldata.txt is marked read-only, so it was kept as it was and the new level was not "
       "written. To replace it,\n  make it writable (on Windows, untick Read-only in its "
       "Properties; elsewhere, chmod u+w leveldata.txt), then run again."},
  };
  for (const Case& c : cases) {
    std::string level = "old";
    std::ostringstream console;
    const MapRun map = runMap(memoryMap("M", c.folder, level, c.fault), CampaignOptions{}, console);
    EXPECT_EQ(mapLine(map), c.line);
    // This holds for the failures too: their words are in mapLine's text and not on the console.
    EXPECT_EQ(console.str(), "") << "no narration without --trace";
  }
}

}  // namespace
