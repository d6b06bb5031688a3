#include "run/run_line.h"

#include <gtest/gtest.h>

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

}  // namespace
