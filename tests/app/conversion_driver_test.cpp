#include "app/conversion_driver.h"

#include <gtest/gtest.h>

#include "app/memory_run.h"
#include "support/width_failure_example.h"
#include "support/worked_example.h"

namespace {

using namespace testing_support;

TEST(ConversionDriver, WorkedExampleWithAllSixLayers) {
  const MemoryRun run = runInMemory(workedExampleFolder(), "x\n");
  EXPECT_EQ(run.end, RunEnd::Completed);
  EXPECT_EQ(run.level, workedExampleLevel());
  EXPECT_EQ(run.console, workedExampleConsole());
}

TEST(ConversionDriver, WorkedExampleWithTheRequiredLayersOnly) {
  const MemoryRun run = runInMemory(workedExampleRequiredOnly(), "x\n");
  EXPECT_EQ(run.end, RunEnd::Completed);
  EXPECT_EQ(run.level, requiredOnlyLevel());
  EXPECT_EQ(run.console, requiredOnlyConsole());
}

TEST(ConversionDriver, LoadFailureWritesNoLevelFileAndNoPrompt) {
  MemoryFolder folder = workedExampleFolder();
  slot(folder, LayerId::Dugg) = makeLayer(3, 2, {1, 2, 3, 4, 5});
  const MemoryRun run = runInMemory(folder, "x\n");
  EXPECT_EQ(run.end, RunEnd::LoadFailed);
  EXPECT_EQ(run.level, "");
  EXPECT_EQ(run.console, "Dugg.map does not match Surf.map size");
}

TEST(ConversionDriver, RefusesHeadersThatMakeNoGrid) {
  struct Case {
    Bytes surf;
    std::string message;
  };
  const Case cases[] = {
      {Bytes(12, 3),
       "Surf.map is too short to be a map: it has 12 bytes, and its header needs at least 13 to give the "
       "map's width and height."},
      {Bytes(), "Surf.map is too short to be a map: it has 0 bytes, and its header needs at least 13 to "
                "give the map's width and height."},
      {makeLayer(0, 4, {1, 1}),
       "Surf.map says the map is 0 cells wide (header byte 8), so there is no map to convert."},
      {makeLayer(240, 200, {1, 1}),
       "Surf.map gives the map a width of -16 and a height of -56 cells (header bytes 8 and 12), which make "
       "no grid: sizes run from 1 to 127."},
  };
  for (const Case& c : cases) {
    MemoryFolder folder;
    for (auto& layer : folder) layer = c.surf;
    const MemoryRun run = runInMemory(folder, "x\n");
    EXPECT_EQ(run.end, RunEnd::MapRefused);
    EXPECT_EQ(run.level, "");
    EXPECT_EQ(run.console, c.message);
  }
}

TEST(ConversionDriver, WidthFailureInTheLandslideList) {
  const MemoryRun run = runInMemory(negativeWidthFolder(LayerId::Fall), "x\n");
  EXPECT_EQ(run.end, RunEnd::ListStopped);
  EXPECT_EQ(run.level, landslideStopLevel());
  EXPECT_EQ(run.console, landslideStopConsole());
}

TEST(ConversionDriver, WidthFailureInTheLavaSpreadList) {
  const MemoryRun run = runInMemory(negativeWidthFolder(LayerId::Erod), "x\n");
  EXPECT_EQ(run.end, RunEnd::ListStopped);
  EXPECT_EQ(run.level, lavaStopLevel());
  EXPECT_EQ(run.console, lavaStopConsole());
}

TEST(ConversionDriver, NegativeWidthWithoutListLayersCompletes) {
  MemoryFolder folder = negativeWidthFolder(LayerId::Cror);
  slot(folder, LayerId::Cror).reset();
  const MemoryRun run = runInMemory(folder);
  EXPECT_EQ(run.end, RunEnd::Completed);
  EXPECT_EQ(run.level, negativeWidthGrids() + crlfLines({"landslidefrequency{", "", "}", "lavaspread{", "", "}",
                                                         "miners{", "}"}));
}

TEST(ConversionDriver, HeaderOnlyLayersGiveBarePrefixesAndHeadersOnOneLine) {
  MemoryFolder folder;
  for (auto& layer : folder) layer = makeLayer(3, 2, {});
  const MemoryRun run = runInMemory(folder);
  EXPECT_EQ(run.end, RunEnd::Completed);
  EXPECT_NE(run.level.find("landslidefrequency{\r\n20:\r\n}\r\nlavaspread{\r\n60:\r\n}\r\nminers{\r\n}\r\n"),
            std::string::npos);
  EXPECT_NE(run.console.find(kRowAdding + "Setting up landslides!Erosion!\n" + kPrompt), std::string::npos);
}

}  // namespace
