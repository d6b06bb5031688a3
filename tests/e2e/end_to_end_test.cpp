// The built program, run as a map maker runs it: in a folder of layer files,
// with standard input fed and the console and leveldata.txt compared byte for
// byte with expectations written out by hand.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sstream>

#include "e2e/e2e_fixture.h"
#include "kit/solid_rock_map.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

// Whole runs whose level file and console are written out by hand.
struct WholeRun {
  const char* name;
  MemoryFolder (*folder)();
  std::string (*level)();
  std::string (*console)();
};

void PrintTo(const WholeRun& row, std::ostream* out) {
  *out << row.name;
}

const WholeRun kWholeRuns[] = {
    {"AllSixLayers", workedExampleFolder, workedExampleLevel, workedExampleConsole},
    {"RequiredLayersOnly", workedExampleRequiredOnly, requiredOnlyLevel, requiredOnlyConsole},
    {"SolidRock", [] { return solidRockFolder(5, 3); }, [] { return solidRockLevel(5, 3); },
     [] { return solidRockConsole(5, 3); }},
};

class WorkedExample : public EndToEnd, public ::testing::WithParamInterface<WholeRun> {};

TEST_P(WorkedExample, GivesItsLevelFileAndConsole) {
  const WholeRun& w = GetParam();
  stage(w.folder());
  const FinishedRun r = run();
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(levelText(), w.level());
  EXPECT_EQ(r.console, onConsole(w.console()));
  expectCrLfOnly(levelText());
}

INSTANTIATE_TEST_SUITE_P(Rows, WorkedExample, ::testing::ValuesIn(kWholeRuns),
                         [](const ::testing::TestParamInfo<WholeRun>& param) {
                           return param.param.name;
                         });

// Hostile folders: layers that cannot be read, folders in place of files,
// an empty Surf.map, a Surf.map beyond 4 GiB.
class HostileFolder : public EndToEnd {
 public:
  // Makes `name` unreadable to the program; false when that cannot be staged.
  bool makeUnreadable(const std::string& name) {
    fs::permissions(scratch_ / name, fs::perms::none);
    return withoutRootRights();
  }
};

// Runs that end before the level file, each with one message: an old
// leveldata.txt is kept, no prompt is shown and nothing is read.
struct EarlyEnd {
  const char* name;
  void (*stage)(HostileFolder& test);
  std::string message;
};

void PrintTo(const EarlyEnd& row, std::ostream* out) {
  *out << row.name;
}

const std::string kShortSurf =
    "Surf.map is too short to be a map: it has 12 bytes, and its header needs at least 13 to give "
    "the map's width and height.";

const EarlyEnd kEarlyEnds[] = {
    {"SurfMissing",
     [](HostileFolder& t) {
       MemoryFolder folder = workedExampleFolder();
       slot(folder, LayerId::Surf).reset();
       t.stage(folder);
     },
     "Couldn't open Surf.map file!!"},
    {"SizeMismatchAfterAnAbsentLayer",
     [](HostileFolder& t) {
       MemoryFolder folder = workedExampleFolder();
       slot(folder, LayerId::Cror).reset();
       slot(folder, LayerId::High) = makeLayer(3, 2, {1, 2, 3, 4, 5, 6, 7});
       t.stage(folder);
     },
     "Couldn't open Cror.map file!. It probably doesn't exist. Proceeding regardless...\n"
     "High.map does not match Surf.map size"},
    {"ShortSurf",
     [](HostileFolder& t) {
       MemoryFolder folder;
       slot(folder, LayerId::Surf) = Bytes(12, 1);
       slot(folder, LayerId::Dugg) = Bytes(12, 1);
       t.stage(folder);
     },
     kAbsentOptionalMessages + kShortSurf},
    {"EmptySurf",
     [](HostileFolder& t) {
       MemoryFolder folder;
       slot(folder, LayerId::Surf) = Bytes();
       slot(folder, LayerId::Dugg) = Bytes();
       t.stage(folder);
     },
     kAbsentOptionalMessages +
         "Surf.map is too short to be a map: it has 0 bytes, and its header needs at least 13 to "
         "give the map's width and height."},
    {"ZeroWidth",
     [](HostileFolder& t) {
       MemoryFolder folder = workedExampleFolder();
       for (auto& layer : folder) (*layer)[8] = 0;
       t.stage(folder);
     },
     "Surf.map says the map is 0 cells wide, so there is no map to convert."},
    {"FolderInPlaceOfARequiredLayer",
     [](HostileFolder& t) {
       MemoryFolder folder = workedExampleFolder();
       slot(folder, LayerId::Dugg).reset();
       t.stage(folder);
       fs::create_directory(t.path() / "Dugg.map");
     },
     "Couldn't open Dugg.map file!"},
    {"FifoInPlaceOfSurf",
     [](HostileFolder& t) {
       MemoryFolder folder = workedExampleFolder();
       slot(folder, LayerId::Surf).reset();
       t.stage(folder);
       ASSERT_EQ(mkfifo((t.path() / "Surf.map").c_str(), 0644), 0);
     },
     "Couldn't open Surf.map file!!"},
    {"SurfIsALinkToNothing",
     [](HostileFolder& t) {
       MemoryFolder folder = workedExampleFolder();
       slot(folder, LayerId::Surf).reset();
       t.stage(folder);
       fs::create_symlink(t.path() / "gone.map", t.path() / "Surf.map");
     },
     "Couldn't open Surf.map file!!"},
    {"ADeviceLinkedAsDugg",
     [](HostileFolder& t) {
       MemoryFolder folder = workedExampleFolder();
       slot(folder, LayerId::Dugg).reset();
       t.stage(folder);
       fs::create_symlink("/dev/zero", t.path() / "Dugg.map");
     },
     "Couldn't open Dugg.map file!"},
    {"UnreadableRequiredLayer",
     [](HostileFolder& t) {
       t.stage(workedExampleFolder());
       if (!t.makeUnreadable("Dugg.map"))
         GTEST_SKIP() << "root under a launcher: permissions do not stop reading";
     },
     "Couldn't open Dugg.map file!"},
};

class EndsEarly : public HostileFolder, public ::testing::WithParamInterface<EarlyEnd> {};

TEST_P(EndsEarly, KeepsTheOldLevelFileAndPromptsForNothing) {
  GetParam().stage(*this);
  if (IsSkipped()) return;
  expectEndedEarly(GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Rows, EndsEarly, ::testing::ValuesIn(kEarlyEnds),
                         [](const ::testing::TestParamInfo<EarlyEnd>& param) {
                           return param.param.name;
                         });

TEST_F(HostileFolder, UnreadableOptionalLayerIsAbsent) {
  stage(workedExampleFolder());
  if (!makeUnreadable("Cror.map"))
    GTEST_SKIP() << "root under a launcher: file permissions do not stop reading";
  const FinishedRun r = run();
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.console, onConsole(workedExampleConsoleWithoutCror()));
  EXPECT_EQ(levelText(), workedExampleLevelWithoutCror());
}

// Anything but a regular file in place of an optional layer makes it absent,
// as if the file were not there; none of them is ever waited for.
TEST_F(HostileFolder, AnythingButAFileInPlaceOfAnOptionalLayerIsAbsent) {
  struct Case {
    const char* name;
    void (*stage)(const fs::path& cror);
  };
  const Case cases[] = {
      {"a folder", [](const fs::path& cror) { fs::create_directory(cror); }},
      {"a FIFO", [](const fs::path& cror) { ASSERT_EQ(mkfifo(cror.c_str(), 0644), 0); }},
      {"a device", [](const fs::path& cror) { fs::create_symlink("/dev/zero", cror); }},
      {"a link to nothing",
       [](const fs::path& cror) { fs::create_symlink(cror.parent_path() / "gone", cror); }},
  };
  MemoryFolder folder = workedExampleFolder();
  slot(folder, LayerId::Cror).reset();
  stage(folder);
  for (const Case& c : cases) {
    fs::remove_all(scratch_ / "Cror.map");
    c.stage(scratch_ / "Cror.map");
    const FinishedRun r = run();
    ASSERT_TRUE(r.exited) << c.name;
    EXPECT_EQ(r.exitStatus, 0) << c.name;
    EXPECT_EQ(r.console, onConsole(workedExampleConsoleWithoutCror())) << c.name;
    EXPECT_EQ(levelText(), workedExampleLevelWithoutCror()) << c.name;
  }
}

TEST_F(HostileFolder, SurfBeyondFourGigabytesIsRefusedUnread) {
  // 2^32 + 28 bytes: the same as Dugg.map's 28 in the lowest 32 bits.
  const std::uintmax_t size = (std::uintmax_t{1} << 32) + 28;
  if (!writeSparseFile(scratch_ / "Surf.map", size)) GTEST_SKIP() << "no sparse 4 GiB file here";
  writeFile(scratch_ / "Dugg.map", makeLayer(3, 2, {1, 2, 3, 4, 5, 6}));
  // Measured, past the most a layer may have, and not read: at once, in no memory.
  expectEndedEarly(
      "Surf.map is 4.0 GiB, more than the 16 MiB a layer may have, so it was not read; a map's "
      "layers are a few kilobytes each.");
}

// The prompt: blank lines do not end the wait, a word does, and so does the
// end of input.
class Prompt : public EndToEnd {
 protected:
  void SetUp() override {
    stage(workedExampleFolder());
    program_ = startProgram(scratch_.path);
    ASSERT_TRUE(readConsoleUntil(program_, onConsole(kPrompt)));
  }
  void TearDown() override { closeProgram(program_); }
  RunningProgram program_;
};

TEST_F(Prompt, BlankLinesKeepItWaitingAndAWordEndsIt) {
  sendInput(program_, "\n\n  \t\n");
  EXPECT_TRUE(stillRunningAfter(program_, std::chrono::milliseconds(400)));
  sendInput(program_, "q\n");
  ASSERT_TRUE(waitForExit(program_));
  EXPECT_EQ(program_.exitStatus, 0);
  EXPECT_EQ(program_.console, onConsole(workedExampleConsole()));
}

TEST_F(Prompt, EndOfInputEndsItAtOnce) {
  closeInput(program_);
  ASSERT_TRUE(waitForExit(program_));
  EXPECT_EQ(program_.exitStatus, 0);
}

TEST_F(Prompt, TheLevelFileIsCompleteWhileItWaits) {
  EXPECT_TRUE(stillRunningAfter(program_, std::chrono::milliseconds(100)));
  EXPECT_EQ(levelText(), workedExampleLevel());
  sendInput(program_, "done\n");
  ASSERT_TRUE(waitForExit(program_));
}

}  // namespace

namespace {

using namespace testing_support;

// The narration leaves in whole blocks, on Windows too, where the C
// runtime's text mode would cut it into pieces of about 2 KiB (526 writes a
// MiB); strace counts the calls on the file it goes into. It traces the
// program's own thread alone: with -f it would follow the service processes
// Wine starts beside the first program, and wait as long as they live.
TEST_F(EndToEnd, TheNarrationGoesOutInWholeBlocks) {
  if (!straceIsHere()) GTEST_SKIP() << "no strace here";
  stage(solidRockFolder(127, 127));
  ScratchFolder logFolder;
  const fs::path log = logFolder / "strace.log";
  const fs::path console = logFolder / "console.txt";
  const std::string intoConsole = "exec \"$0\" \"$@\" > " + console.string();
  const std::string trace = "trace=write,writev,pwrite64";
  child_.command = {"/bin/sh", "-c", intoConsole, "strace", "-qq",
                    "-y",      "-e", trace,       "-o",     log.string()};
  child_.command.insert(child_.command.end(), programUnderTest().command.begin(),
                        programUnderTest().command.end());
  const FinishedRun r = runProgram(path(), "x\n", child_);
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(readFile(console), onConsole(solidRockConsole(127, 127)));
  std::istringstream lines(readFile(log));
  std::size_t writes = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.find(console.string() + ">") != std::string::npos) ++writes;
  }
  const double mebibytes = static_cast<double>(fs::file_size(console)) / (1 << 20);
  EXPECT_GT(mebibytes, 0.25);
  EXPECT_GT(writes, 0u) << "no write was traced on " << console;
  EXPECT_LE(static_cast<double>(writes), 50 * mebibytes)
      << writes << " writes for " << mebibytes << " MiB";
}

// Past its first MiB a narration leaves through the console's own thread:
// a crafted map whose layers hold eight times the rows their header names
// narrates 3.9 MB. It must arrive whole and in order, on Windows too.
TEST_F(EndToEnd, ALongNarrationArrivesWholeThroughTheConsolesThread) {
  constexpr int kRows = 8 * 127;
  stage(solidRockFolder(127, 127, kRows));
  const FinishedRun r = run("x\n");
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.exitStatus, 0);
  const std::string expected = onConsole(solidRockConsole(127, 127, kRows));
  EXPECT_GT(expected.size(), std::size_t{3} << 20);
  EXPECT_EQ(r.console.size(), expected.size());
  EXPECT_TRUE(r.console == expected) << "the narration arrived changed";
  EXPECT_TRUE(levelText() == solidRockLevel(127, 127, kRows)) << "the level file is not the map's";
}

}  // namespace
