/*
 * Runs whole conversions on layers held in memory and checks three things: how the run ended, the
 * level text and what the console showed. Most tests go through runInMemory, whose last argument
 * is the level text already there, so a run that should write nothing can be seen to leave it
 * alone. The tests about a console that fails and about the exit word build a RunIo by hand,
 * because they look at the streams after the run.
 */
#include "app/conversion_driver.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>

#include "kit/memory_run.h"
#include "kit/negative_size_example.h"
#include "kit/worked_example.h"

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

TEST(ConversionDriver, LoadFailureLeavesTheLevelFileAndPrintsNoPrompt) {
  MemoryFolder folder = workedExampleFolder();
  // Five cells where the 3 x 2 map has six, so this layer's size differs from that of Surf.map.
  slot(folder, LayerId::Dugg) = makeLayer(3, 2, {1, 2, 3, 4, 5});
  const MemoryRun run = runInMemory(folder, "x\n", "old level\r\n");
  EXPECT_EQ(run.end, RunEnd::LoadFailed);
  EXPECT_EQ(run.level, "old level\r\n");
  // The console is compared whole, so a prompt after the message would fail the test.
  EXPECT_EQ(run.console, "Dugg.map does not match Surf.map size");
}

TEST(ConversionDriver, RefusesHeadersThatMakeNoGrid) {
  struct Case {
    MemoryFolder folder;
    std::string console;
  };
  // Gives all the layers the same bytes, so no difference in size between them can end the run
  // before the header is judged.
  auto allSix = [](const Bytes& surf) {
    MemoryFolder folder;
    for (auto& layer : folder) layer = surf;
    return folder;
  };
  // The height is header byte 12, counted from 0, so 13 bytes are the least that hold it and 12 is
  // the longest file that is too short. Size bytes are read as signed: 240 means 240 - 256 = -16,
  // 200 means -56, 253 means -3 and 128 means -128.
  const Case cases[] = {
      {allSix(Bytes(12, 3)),
       "Surf.map is too short to be a map: it has 12 bytes, and its header needs at least 13 to "
       "give the map's width and height."},
      {allSix(Bytes(1, 3)),
       "Surf.map is too short to be a map: it has 1 byte, and its header needs at least 13 to give "
       "the map's width and height."},
      {allSix(Bytes()),
       "Surf.map is too short to be a map: it has 0 bytes, and its header needs at least 13 to "
       "give the map's width and height."},
      {allSix(makeLayer(0, 4, {1, 1})),
       "Surf.map says the map is 0 cells wide (header byte 8), so there is no map to convert."},
      {allSix(makeLayer(240, 200, {1, 1})), negativeSizeRefusal("-16", "-56")},
      // Negative sizes whose padded side is not negative are refused as well,
      // with and without the list layers whose pass would stop on them.
      {negativeSizeFolder(253, 2, true), negativeSizeRefusal("-3", "2")},
      {negativeSizeFolder(253, 2, false), kNoListLayersMessages + negativeSizeRefusal("-3", "2")},
      {negativeSizeFolder(3, 255, true), negativeSizeRefusal("3", "-1")},
      {negativeSizeFolder(3, 128, false), kNoListLayersMessages + negativeSizeRefusal("3", "-128")},
      {negativeSizeFolder(128, 127, true), negativeSizeRefusal("-128", "127")},
  };
  const std::string old = "old level\r\n";
  for (const Case& c : cases) {
    const MemoryRun run = runInMemory(c.folder, "x\n", old);
    EXPECT_EQ(run.end, RunEnd::MapRefused);
    EXPECT_EQ(run.level, old);
    EXPECT_EQ(run.console, c.console);
  }
}

TEST(ConversionDriver, TheLargestSizesConvert) {
  // 127 x 0: no source row at all, so the one cell forms a partial row.
  MemoryFolder folder;
  // 127 is the largest size a signed byte can hold, and it goes on a grid of side 128. Only
  // Surf.map and Dugg.map are filled in, the two layers a map needs.
  slot(folder, LayerId::Surf) = makeLayer(127, 0, {1});
  slot(folder, LayerId::Dugg) = makeLayer(127, 0, {0});
  const MemoryRun run = runInMemory(folder, "x\n", "old");
  EXPECT_EQ(run.end, RunEnd::Completed);
  EXPECT_EQ(run.level.substr(0, infoBlock(128).size()), infoBlock(128));
}

TEST(ConversionDriver, HeaderOnlyLayersGiveBarePrefixesAndHeadersOnOneLine) {
  MemoryFolder folder;
  // A header that says 3 x 2 with no cell after it: the run completes, and the list sections keep
  // their opening, prefix and closing lines with no entries between.
  for (auto& layer : folder) layer = makeLayer(3, 2, {});
  const MemoryRun run = runInMemory(folder);
  EXPECT_EQ(run.end, RunEnd::Completed);
  EXPECT_NE(run.level.find(
                "landslidefrequency{\r\n20:\r\n}\r\nlavaspread{\r\n60:\r\n}\r\nminers{\r\n}\r\n"),
            std::string::npos);
  // With no cells to report, nothing comes between the two headings, so they share one line.
  EXPECT_NE(run.console.find(kRowAdding + "Setting up landslides!Erosion!\n" + kPrompt),
            std::string::npos);
}

// A console that takes `room` characters, then fails every write, as a
// closed pipe does.
struct ClosingConsole : std::streambuf {
  // No buffer is ever set up, so each character written goes through overflow and room counts
  // exactly. The eof it returns at 0 puts the ostream in a failed state.
  std::size_t room;
  std::string taken;
  explicit ClosingConsole(std::size_t r) : room(r) {}
  int_type overflow(int_type c) override {
    if (room == 0) return traits_type::eof();
    --room;
    taken += traits_type::to_char_type(c);
    return c;
  }
};

TEST(ConversionDriver, AConsoleThatGoesAwayStillGetsTheLevelFileWrittenAndNoWait) {
  const MemoryFolder folder = workedExampleFolder();
  // Ten characters run out in the middle of the narration, long before the level is finished.
  ClosingConsole buffer(10);
  std::ostream console(&buffer);
  std::istringstream input("word\n");
  std::string level = "old";
  RunIo io{memoryLayerReader(folder), LevelDestination{}, &console, &input};
  io.level.memory = &level;
  EXPECT_EQ(runConversion(io), RunEnd::Completed);
  EXPECT_EQ(level, workedExampleLevel());
  EXPECT_EQ(buffer.taken, workedExampleConsole().substr(0, 10));
  std::string unread;
  std::getline(input, unread);
  EXPECT_EQ(unread, "word");  // nobody saw the prompt, so nothing was read
}

TEST(ConversionDriver, TheExitWordIsReadUpToTheWhitespaceAfterIt) {
  const MemoryFolder folder = workedExampleFolder();
  std::ostringstream console;
  // The blanks and line ends before the word are skipped, and the word itself is over 100,000
  // characters, so reading it in pieces of a fixed size would leave some behind.
  std::istringstream input(" \n\t\nlonger-than-any-buffer" + std::string(100000, 'x') + " rest\n");
  std::string level;
  RunIo io{memoryLayerReader(folder), LevelDestination{}, &console, &input};
  io.level.memory = &level;
  EXPECT_EQ(runConversion(io), RunEnd::Completed);
  std::string unread;
  std::getline(input, unread);
  // The leading space shows that reading stopped at the whitespace without taking it.
  EXPECT_EQ(unread, " rest");
}

}  // namespace
