#include "run/conversion_driver.h"

#include <gtest/gtest.h>

#include <sstream>

#include "kit/failing_stream.h"
#include "kit/memory_run.h"
#include "kit/negative_size_example.h"
#include "kit/solid_rock_map.h"
#include "kit/worked_example.h"
#include "text/exit_word.h"
#include "text/stream_bytes.h"

namespace {

using namespace testing_support;

// Whole runs whose level file and console are written out by hand.
struct WholeRun {
  const char* name;
  MemoryFolder (*folder)();
  std::string (*level)();
  std::string (*console)();
};

const WholeRun kWholeRuns[] = {
    {"AllSixLayers", workedExampleFolder, workedExampleLevel, workedExampleConsole},
    {"RequiredLayersOnly", workedExampleRequiredOnly, requiredOnlyLevel, requiredOnlyConsole},
    {"SolidRock", [] { return solidRockFolder(5, 3); }, [] { return solidRockLevel(5, 3); },
     [] { return solidRockConsole(5, 3); }},
};

TEST(ConversionDriver, WorkedExamplesGiveTheirLevelFileAndConsole) {
  for (const WholeRun& w : kWholeRuns) {
    const MemoryRun run = runInMemory(w.folder(), "x\n", "old");
    EXPECT_EQ(run.end, RunEnd::Completed) << w.name;
    EXPECT_EQ(run.level, w.level()) << w.name;
    EXPECT_EQ(run.console, w.console()) << w.name;
  }
}

TEST(ConversionDriver, LoadFailureLeavesTheLevelFileAndPrintsNoPrompt) {
  MemoryFolder folder = workedExampleFolder();
  slot(folder, LayerId::Dugg) = makeLayer(3, 2, {1, 2, 3, 4, 5});
  const MemoryRun run = runInMemory(folder, "x\n", "old level\r\n");
  EXPECT_EQ(run.end, RunEnd::LoadFailed);
  EXPECT_EQ(run.level, "old level\r\n");
  EXPECT_EQ(run.console, "Dugg.map does not match Surf.map size");
}

TEST(ConversionDriver, RefusesHeadersThatMakeNoGrid) {
  struct Case {
    MemoryFolder folder;
    std::string console;
  };
  auto allSix = [](const Bytes& surf) {
    MemoryFolder folder;
    for (auto& layer : folder) layer = surf;
    return folder;
  };
  const Case cases[] = {
      {allSix(Bytes(12, 3)),
       "Surf.map is too short to be a map: it has 12 bytes, and its header needs at least 13 to "
       "give the map's width and height."},
      {allSix(makeLayer(0, 4, {1, 1})),
       "Surf.map says the map is 0 cells wide, so there is no map to convert."},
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

TEST(RefusalMessage, CountsBytesInTheSingularAndThePlural) {
  const GridGeometry none;
  for (const auto& [size, text] :
       {std::pair<std::int64_t, std::string>{0, "0 bytes"}, {1, "1 byte"}, {12, "12 bytes"}}) {
    EXPECT_EQ(refusalMessage(GeometryCheck::HeaderTooShort, size, none),
              "Surf.map is too short to be a map: it has " + text +
                  ", and its header needs at least 13 to give the map's width and height.");
  }
  EXPECT_EQ(refusalMessage(GeometryCheck::Usable, 28, none), "");
}

TEST(ConversionDriver, TheLargestSizesConvert) {
  // 127 x 0: no source row at all, so the one cell forms a partial row.
  MemoryFolder folder;
  slot(folder, LayerId::Surf) = makeLayer(127, 0, {1});
  slot(folder, LayerId::Dugg) = makeLayer(127, 0, {0});
  const MemoryRun run = runInMemory(folder, "x\n", "old");
  EXPECT_EQ(run.end, RunEnd::Completed);
  EXPECT_EQ(run.level.substr(0, infoBlock(128).size()), infoBlock(128));
}

TEST(ConversionDriver, HeaderOnlyLayersGiveBarePrefixesAndHeadersOnOneLine) {
  MemoryFolder folder;
  for (auto& layer : folder) layer = makeLayer(3, 2, {});
  const MemoryRun run = runInMemory(folder);
  EXPECT_EQ(run.end, RunEnd::Completed);
  EXPECT_NE(run.level.find(
                "landslidefrequency{\r\n20:\r\n}\r\nlavaspread{\r\n60:\r\n}\r\nminers{\r\n}\r\n"),
            std::string::npos);
  EXPECT_NE(run.console.find(kRowAdding + "Setting up landslides!Erosion!\n" + kPrompt),
            std::string::npos);
}

// A level file that fails at any step of its life keeps the old one, and the
// run says so in one line before the prompt, naming the step and the reason.
TEST(ConversionDriver, ALevelFileThatFailsIsReportedAndTheOldOneKept) {
  struct Case {
    FileFault fault;
    std::string line;
  };
  const std::string kept = ". Any older leveldata.txt is kept as it was.\n";
  const Case cases[] = {
      {{FileFault::At::Create},
       "Couldn't write leveldata.txt! Making leveldata.txt.memory.partial failed: Permission "
       "denied" +
           kept},
      {{FileFault::At::Write, 1000},
       "Couldn't write leveldata.txt! Writing leveldata.txt.memory.partial failed: No space left "
       "on device" +
           kept},
      {{FileFault::At::Rename},
       "Couldn't write leveldata.txt! Putting leveldata.txt.memory.partial in place of "
       "leveldata.txt failed: Is a directory" +
           kept},
      // Every byte was written, but a close that fails may have lost some.
      {{FileFault::At::Close},
       "Couldn't write leveldata.txt! Closing leveldata.txt.memory.partial failed: Input/output "
       "error" +
           kept},
      {{FileFault::At::ReadOnly},
       "leveldata.txt is marked read-only, so it was kept as it was and the new level was not "
       "written. To replace it, make it writable (on Windows, untick Read-only in its "
       "Properties; elsewhere, chmod u+w leveldata.txt), then run again.\n"},
  };
  const std::string console = workedExampleConsole();
  for (const Case& c : cases) {
    const MemoryRun run = runInMemory(workedExampleFolder(), "x\n", "old", c.fault);
    EXPECT_EQ(run.end, RunEnd::Completed);
    EXPECT_EQ(run.level, "old");
    std::string expected = console;
    expected.insert(expected.size() - kPrompt.size(), c.line);
    EXPECT_EQ(run.console, expected);
  }
}

// A console that goes away (it fails at a write, or at a flush) still gets the
// level file written, and no wait: nobody saw the prompt.
TEST(ConversionDriver, AConsoleThatGoesAwayStillGetsTheLevelFileWrittenAndNoWait) {
  struct Case {
    const char* name;
    std::size_t room;
    bool flushFails;
  };
  for (const Case& c : {Case{"write", 10, false}, Case{"flush", std::string::npos, true}}) {
    const MemoryFolder folder = workedExampleFolder();
    FailingBuffer buffer(c.room, c.flushFails);
    std::ostream console(&buffer);
    std::istringstream input("word\n");
    std::string level = "old";
    const RunIo io{memoryLayerReader(folder), memoryFileOpener(level), streamSink(&console),
                   [&console, &input] { promptAndWait(console, input); }};
    EXPECT_EQ(runConversion(io).end, RunEnd::Completed) << c.name;
    EXPECT_EQ(level, workedExampleLevel()) << c.name;
    if (c.room == 10) {
      EXPECT_EQ(buffer.taken, workedExampleConsole().substr(0, 10));
    }
    std::string unread;
    std::getline(input, unread);
    EXPECT_EQ(unread, "word") << c.name;  // nothing was read
  }
}

// The wait ends at the first whitespace after the first word; blank lines,
// CR LF ones included, do not end it.
TEST(ConversionDriver, TheExitWordIsReadUpToTheWhitespaceAfterIt) {
  struct Case {
    std::string input;
    std::string unread;
  };
  const Case cases[] = {
      {" \n\t\nlonger-than-any-buffer" + std::string(100000, 'x') + " rest\n", " rest\n"},
      {"\r\n\r\n\r\nword\r\nrest\n", "\r\nrest\n"},
      {"", ""},
  };
  for (const Case& c : cases) {
    const MemoryFolder folder = workedExampleFolder();
    std::ostringstream console;
    std::istringstream input(c.input);
    std::string level;
    const RunIo io{memoryLayerReader(folder), memoryFileOpener(level), streamSink(&console),
                   [&console, &input] { promptAndWait(console, input); }};
    EXPECT_EQ(runConversion(io).end, RunEnd::Completed);
    std::string unread;
    std::getline(input, unread, '\0');
    EXPECT_EQ(unread, c.unread);
  }
}

}  // namespace

namespace {

// A window's title is set before the prompt waits, with whether the level
// file took its place and the cells that need a look (the worked example
// has 3); a run that ends early is not told.
TEST(ConversionDriver, SaysBeforeThePromptWhetherTheLevelFileTookItsPlace) {
  struct Case {
    MemoryFolder folder;
    FileFault fault;
    std::string told;  // the calls, each with the console's end then
  };
  MemoryFolder noDugg = workedExampleFolder();
  slot(noDugg, LayerId::Dugg).reset();
  const Case cases[] = {
      {workedExampleFolder(), {}, "converted, 3 cells, before the prompt; "},
      {workedExampleFolder(),
       {FileFault::At::Rename},
       "not converted, 3 cells, before the prompt; "},
      {noDugg, {}, ""},
  };
  for (const Case& c : cases) {
    std::ostringstream console;
    std::istringstream input("word\n");
    std::string level;
    RunIo io{memoryLayerReader(c.folder), memoryFileOpener(level, c.fault), streamSink(&console),
             [&console, &input] { promptAndWait(console, input); }};
    std::string told;
    io.beforePrompt = [&](bool converted, const NeedsLook& looks) {
      const bool prompted = console.str().find("Press any letter") != std::string::npos;
      told += std::string(converted ? "converted" : "not converted") + ", " +
              std::to_string(looks.cells) + " cells" +
              (prompted ? ", after the prompt; " : ", before the prompt; ");
    };
    runConversion(io);
    EXPECT_EQ(told, c.told);
  }
}

}  // namespace
