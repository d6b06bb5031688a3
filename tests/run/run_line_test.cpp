#include "run/run_line.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// A converted run of a 40 x 40 map, as a campaign reports it.
RunReport convertedRun() {
  RunReport run;
  run.end = RunEnd::Completed;
  run.levelFile = FileEnd::InPlace;
  run.geometry = {40, 40, 48, 48, 48};
  run.totals = {1, 2345, 72, 1, 1600, 1600};
  run.needsLook.cells = 3;
  run.needsLook.kinds[static_cast<std::size_t>(LookKind::Tile)] = 1;
  run.needsLook.kinds[static_cast<std::size_t>(LookKind::Outside)] = 2;
  return run;
}

TEST(RunLine, AConvertedMapsLineSaysItsSizeCountsAndLooks) {
  EXPECT_EQ(runLine(convertedRun()),
            "converted, 40 x 40 cells on a grid of 48 x 48, 1 crystal, 2,345 ore, 72 landslide "
            "entries, 1 lava-spread entry, 3 cells need a look (1 unknown tile, 2 edge marks)");
}

TEST(RunLine, AListsFactsKeepEachSizeOnOneLine) {
  EXPECT_EQ(factsText(convertedRun()),
            "40\xc2\xa0x\xc2\xa0"
            "40 cells on a grid of 48\xc2\xa0x\xc2\xa0"
            "48; 1 crystal, 2,345 "
            "ore, 72 landslide entries, 1 lava-spread entry");
}

TEST(RunLine, ARunThatDidNotConvertSaysItsMessage) {
  RunReport run = convertedRun();
  run.levelFile = FileEnd::KeptReadOnly;
  run.message = "leveldata.txt is marked read-only, so it was kept as it was\n";
  EXPECT_EQ(runLine(run), "leveldata.txt is marked read-only, so it was kept as it was");
}

// What a window of the program's own lists above its prompt, worked out by
// hand: cells on rows of 3, the first ones noted listed.
TEST(RunLine, AWindowOfItsOwnListsTheFirstCellsThatNeedALook) {
  struct Case {
    std::vector<std::pair<std::int64_t, LookKind>> noted;
    std::string lines;
  };
  // Fitted to 90 columns: broken after the comma.
  const std::string where =
      "To see them all on the map's page, drop this folder onto map2leveldata.exe,\n"
      "or onto map2leveldata.html in a browser.\n";
  const Case cases[] = {
      {{}, ""},
      {{{2, LookKind::Tile}, {4, LookKind::Resource}},
       "2 cells need a look (1 unknown tile, 1 resource code):\n  column 1, row 0: unknown tile\n"
       "  column 0, row 1: resource code\n" +
           where},
      {{{1, LookKind::Tile}, {2, LookKind::Tile}, {3, LookKind::Tile}, {1, LookKind::Outside}},
       "3 cells need a look (3 unknown tiles, 1 edge mark):\n  column 0, row 0: unknown tile\n"
       "  column 0, row 0: edge mark\n  and 2 more cells.\n" +
           where},
      // The rest in cells, not in lines: the second cell's two kinds are one cell.
      {{{1, LookKind::Tile}, {1, LookKind::Outside}, {2, LookKind::Tile}, {2, LookKind::Outside}},
       "2 cells need a look (2 unknown tiles, 2 edge marks):\n  column 0, row 0: unknown tile\n"
       "  column 0, row 0: edge mark\n  and 1 more cell.\n" +
           where},
  };
  for (const Case& c : cases) {
    NeedsLook looks;
    for (const auto& [cell, kind] : c.noted) noteLook(looks, cell, 3, kind);
    EXPECT_EQ(lookLines(looks, 2, 90), c.lines);
  }
}

}  // namespace
