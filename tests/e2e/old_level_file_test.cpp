// An old leveldata.txt is in the folder, often edited since in the new game,
// and then something goes wrong, or nothing does. Each row says what must be
// left in the folder; no row may leave a stray file behind, but for the
// partial file of a run that was killed, which the user guide describes.
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <thread>
#include <vector>

#include "e2e/e2e_fixture.h"
#include "kit/negative_size_example.h"
#include "kit/solid_rock_map.h"

namespace {

using namespace testing_support;

const std::string kOld = "old level, edited since\r\n}\r\n";

// What happens to the run.
enum class Then {
  RunsToTheEnd,            // fed a word, it ends by itself
  DiskFills,               // no file it writes may grow past 1 KiB
  ConsoleClosesEarly,      // the console is read for 10 bytes, then closed
  IsKilledThenRunAgain,    // killed mid-run, then run once more in full
  GetsAHugeWord,           // a word of 300 MB at the prompt
  StartsWithOutputClosed,  // standard output closed, as `>&-` does
  // Standard output closed, standard input open and never written, as
  // `sleep 20 | map2leveldata >&-`; with the folder as its argument too.
  StartsWithOutputClosedInputOpen,
  StartsWithOutputClosedInputOpenNamingItsFolder,
  // A second run in the same folder, while the first is mid-write:
  OutlivesASecondRun,        // the second runs to its end first
  EndsBeforeASecondRun,      // the second waits mid-write too, and ends last
  IsKilledAsASecondRunEnds,  // the first is killed once the second has ended
  EndsAsASecondRunIsKilled,  // the second is killed, the first ends
  RunsUnderStrace,           // its system calls are recorded
  // Standard error closed from the start, its system calls recorded: the
  // level file must not take descriptor 2, where any error text would land.
  RunsUnderStraceWithErrorsClosed,
  // Its flush to the device takes 2 s, as a USB stick's may; leveldata.txt
  // is marked read-only once the new level is written whole, while it lasts.
  IsMarkedReadOnlyDuringASlowFlush,
  // Ended mid-write by Ctrl-C, a closed terminal or a polite kill: it
  // removes its own partial file and ends as the signal ends it.
  IsInterruptedMidWrite,
  HangsUpMidWrite,
  IsTerminatedMidWrite,
};

// What must be in place of leveldata.txt afterwards.
enum class Left { OldFile, NewFile, OldFolder };

enum class Extra {
  None,
  FolderInTheWay,
  FileInTheFolderInTheWay,
  ReadOnlyFolder,
  LinkToAFolder,
  PlantedPartialLink,  // leveldata.txt.partial links to someone's file; folder mode 555
  ReadOnlyOldFile,     // chmod 444 leveldata.txt
  PrivateOldFile,      // chmod 600 leveldata.txt
  OthersOldFile,       // leveldata.txt belongs to user and group nobody, mode 640
  // leveldata.txt is root's, mode 600, in a folder of nobody's; nobody runs
  // the program, which may replace what it may not write.
  RootsOldFileInNobodysFolder,
  HiddenOldFile,         // leveldata.txt marked hidden, as Windows (and Wine) mark it
  MarkedReadOnlyMidRun,  // leveldata.txt is writable, and the run marks it read-only
};

// Wine keeps a file's Windows marks beside it, as this attribute.
constexpr const char* kDosAttributes = "user.DOSATTRIB";

bool markedHidden(const fs::path& file) {
  char value[32] = {};
  const ssize_t n = getxattr(file.c_str(), kDosAttributes, value, sizeof value - 1);
  return n > 0 &&
         (std::stoul(std::string(value, static_cast<std::size_t>(n)), nullptr, 16) & 2) != 0;
}

struct Row {
  const char* name;
  MemoryFolder (*layers)();
  Then then;
  Left left;
  std::string (*newLevel)();  // for Left::NewFile
  std::string console;        // the whole console, partial names masked, when not empty
  bool onWine;                // Wine has the means to stage this row
  Extra extra = Extra::None;
  int partialsLeft = 0;       // partial files of killed runs
  std::string wineConsole{};  // the console under Wine, where its reasons differ
  int exitStatus = 0;         // 128 and the signal's number for a run a signal ended
};

// The console of `console`'s run with `line` before its prompt.
std::string withLine(std::string console, const std::string& line) {
  console.insert(console.size() - kPrompt.size(), line);
  return console;
}

MemoryFolder bigMap() {
  return solidRockFolder(127, 127);
}
std::string bigLevel() {
  return solidRockLevel(127, 127);
}

const std::string kPartial = "leveldata.txt.XXXXXXXX.partial";
constexpr fs::perms kPrivate = fs::perms::owner_read | fs::perms::owner_write;
constexpr fs::perms kOthers = kPrivate | fs::perms::group_read;
const std::string kReadOnlyLine =
    "leveldata.txt is marked read-only, so it was kept as it was and the new level was not "
    "written. To replace it, make it writable (on Windows, untick Read-only in its Properties; "
    "elsewhere, chmod u+w leveldata.txt), then run again.\n";

const Row kRows[] = {
    {"ACompleteRunReplacesItWhole", workedExampleFolder, Then::RunsToTheEnd, Left::NewFile,
     workedExampleLevel, workedExampleConsole(), true},
    {"TheDiskFills", workedExampleFolder, Then::DiskFills, Left::OldFile, nullptr,
     withLine(workedExampleConsole(),
              unwritableLine("Writing " + kPartial + " failed: File too large")),
     true, Extra::None, 0,
     withLine(workedExampleConsole(),
              unwritableLine("Writing " + kPartial + " failed: General failure"))},
    {"AnEmptyFolderHasItsName", workedExampleFolder, Then::RunsToTheEnd, Left::OldFolder, nullptr,
     withLine(workedExampleConsole(), unwritableLine("Putting " + kPartial +
                                                     " in place of leveldata.txt failed: Is a "
                                                     "directory")),
     true, Extra::FolderInTheWay},
    {"AFolderWithAFileInItHasItsName", workedExampleFolder, Then::RunsToTheEnd, Left::OldFolder,
     nullptr,
     withLine(workedExampleConsole(), unwritableLine("Putting " + kPartial +
                                                     " in place of leveldata.txt failed: Is a "
                                                     "directory")),
     true, Extra::FileInTheFolderInTheWay},
    {"TheFolderIsReadOnly", workedExampleFolder, Then::RunsToTheEnd, Left::OldFile, nullptr,
     withLine(workedExampleConsole(),
              unwritableLine("Making " + kPartial + " failed: Permission denied")),
     false, Extra::ReadOnlyFolder},
    {"APartialNameIsPlantedAsALinkToSomeonesFile", workedExampleFolder, Then::RunsToTheEnd,
     Left::OldFile, nullptr,
     withLine(workedExampleConsole(),
              unwritableLine("Making " + kPartial + " failed: Permission denied")),
     false, Extra::PlantedPartialLink},
    {"ItIsMarkedReadOnly", workedExampleFolder, Then::RunsToTheEnd, Left::OldFile, nullptr,
     withLine(workedExampleConsole(), kReadOnlyLine), true, Extra::ReadOnlyOldFile},
    {"ItIsPrivateAndStaysSo", workedExampleFolder, Then::RunsToTheEnd, Left::NewFile,
     workedExampleLevel, workedExampleConsole(), false, Extra::PrivateOldFile},
    {"ItIsHiddenAndStaysSo", workedExampleFolder, Then::RunsToTheEnd, Left::NewFile,
     workedExampleLevel, workedExampleConsole(), true, Extra::HiddenOldFile},
    {"ItIsSomeoneElsesAndStaysTheirs", workedExampleFolder, Then::RunsToTheEnd, Left::NewFile,
     workedExampleLevel, workedExampleConsole(), false, Extra::OthersOldFile},
    {"ItIsSomeoneElsesAndMayNotBeWritten", workedExampleFolder, Then::RunsToTheEnd, Left::OldFile,
     nullptr, withLine(workedExampleConsole(), kReadOnlyLine), false,
     Extra::RootsOldFileInNobodysFolder},
    {"ItIsASymlinkToAFolder", workedExampleFolder, Then::RunsToTheEnd, Left::NewFile,
     workedExampleLevel, workedExampleConsole(), false, Extra::LinkToAFolder},
    {"TheRunIsKilledMidWrite", bigMap, Then::IsKilledThenRunAgain, Left::NewFile, bigLevel,
     solidRockConsole(127, 127), true, Extra::None, 1},
    {"CtrlCMidWriteLeavesNoPartialFile", bigMap, Then::IsInterruptedMidWrite, Left::OldFile,
     nullptr, "", false, Extra::None, 0, "", 128 + SIGINT},
    {"AHangUpMidWriteLeavesNoPartialFile", bigMap, Then::HangsUpMidWrite, Left::OldFile, nullptr,
     "", false, Extra::None, 0, "", 128 + SIGHUP},
    {"ATermMidWriteLeavesNoPartialFile", bigMap, Then::IsTerminatedMidWrite, Left::OldFile, nullptr,
     "", false, Extra::None, 0, "", 128 + SIGTERM},
    {"TheConsoleClosesAfterTenBytes", bigMap, Then::ConsoleClosesEarly, Left::NewFile, bigLevel, "",
     true},
    {"TheConsoleIsClosedFromTheStart", bigMap, Then::StartsWithOutputClosed, Left::NewFile,
     bigLevel, "", true},
    {"TheConsoleIsClosedFromTheStartAndInputStaysOpen", workedExampleFolder,
     Then::StartsWithOutputClosedInputOpen, Left::NewFile, workedExampleLevel, "", true},
    {"TheConsoleIsClosedFromTheStartAndInputStaysOpenWithAFolder", workedExampleFolder,
     Then::StartsWithOutputClosedInputOpenNamingItsFolder, Left::NewFile, workedExampleLevel, "",
     true},
    {"ASecondRunEndsFirst", bigMap, Then::OutlivesASecondRun, Left::NewFile, bigLevel,
     solidRockConsole(127, 127), true},
    {"ASecondRunEndsLast", bigMap, Then::EndsBeforeASecondRun, Left::NewFile, bigLevel,
     solidRockConsole(127, 127), true},
    {"ItIsKilledAfterASecondRunEnds", bigMap, Then::IsKilledAsASecondRunEnds, Left::NewFile,
     bigLevel, solidRockConsole(127, 127), true, Extra::None, 1},
    {"ASecondRunIsKilledAndItEnds", bigMap, Then::EndsAsASecondRunIsKilled, Left::NewFile, bigLevel,
     solidRockConsole(127, 127), true, Extra::None, 1},
    {"MarkedReadOnlyDuringASlowFlushItIsKept", workedExampleFolder,
     Then::IsMarkedReadOnlyDuringASlowFlush, Left::OldFile, nullptr,
     withLine(workedExampleConsole(), kReadOnlyLine), false, Extra::MarkedReadOnlyMidRun},
    {"TheNewFileReachesTheDiskBeforeTheRename", workedExampleFolder, Then::RunsUnderStrace,
     Left::NewFile, workedExampleLevel, workedExampleConsole(), false},
    {"StandardErrorIsClosedFromTheStart", workedExampleFolder,
     Then::RunsUnderStraceWithErrorsClosed, Left::NewFile, workedExampleLevel,
     workedExampleConsole(), false},
    {"AHugeWordAnswersThePrompt", workedExampleFolder, Then::GetsAHugeWord, Left::NewFile,
     workedExampleLevel, workedExampleConsole(), false},
    {"TheWidthIsNegative", [] { return negativeSizeFolder(253, 2, true); }, Then::RunsToTheEnd,
     Left::OldFile, nullptr, negativeSizeRefusal("-3", "2"), true},
    {"TheWidthIsNegativeWithoutListLayers", [] { return negativeSizeFolder(200, 2, false); },
     Then::RunsToTheEnd, Left::OldFile, nullptr,
     kNoListLayersMessages + negativeSizeRefusal("-56", "2"), true},
    {"TheHeightIsNegative", [] { return negativeSizeFolder(3, 255, true); }, Then::RunsToTheEnd,
     Left::OldFile, nullptr, negativeSizeRefusal("3", "-1"), true},
    {"TheHeightIsNegativeWithoutListLayers", [] { return negativeSizeFolder(3, 128, false); },
     Then::RunsToTheEnd, Left::OldFile, nullptr,
     kNoListLayersMessages + negativeSizeRefusal("3", "-128"), true},
};

void PrintTo(const Row& row, std::ostream* out) {
  *out << row.name;
}

class OldLevelFile : public EndToEnd, public ::testing::WithParamInterface<Row> {
 protected:
  // The layer files, leveldata.txt and whatever the row put there itself.
  std::vector<std::string> expectedNames(const MemoryFolder& layers,
                                         const std::vector<std::string>& extra) const {
    std::vector<std::string> names = extra;
    names.push_back("leveldata.txt");
    for (std::size_t i = 0; i < kLayerCount; ++i) {
      if (layers[i]) names.push_back(layerFileName(static_cast<LayerId>(i)));
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // Starts a run and lets it write until it blocks on its full console pipe,
  // well inside the tiles section, with its partial file open.
  RunningProgram startAndHoldMidWrite() {
    RunningProgram program = startProgram(scratch_.path, child_);
    readConsoleBytes(program, 100000);
    return program;
  }
  // Lets a held run go on to its end.
  static void finish(RunningProgram& program, FinishedRun& r) {
    sendInput(program, "word\n");
    closeInput(program);
    r.exited = waitForExit(program);
    r.exitStatus = program.exitStatus;
    r.console = program.console;
  }
  std::size_t partialsInFolder() const {
    const std::vector<std::string> names = scratch_.names();
    return static_cast<std::size_t>(std::count_if(names.begin(), names.end(), [](const auto& n) {
      return isPartialName(n, "leveldata.txt");
    }));
  }

  static constexpr fs::perms kReadOnly =
      fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;

  // An old leveldata.txt with the mode or the marks the row gives it.
  void stageOldFile(Extra extra) {
    writeFile(level(), kOld);
    switch (extra) {
      case Extra::ReadOnlyOldFile: fs::permissions(level(), kReadOnly); break;
      case Extra::PrivateOldFile: fs::permissions(level(), kPrivate); break;
      case Extra::RootsOldFileInNobodysFolder:
        if (geteuid() != 0 || !withoutRootRights()) GTEST_SKIP() << "only root may stage this";
        fs::permissions(level(), kPrivate);
        ASSERT_EQ(chown(scratch_.path.c_str(), kNobody, kNobody), 0);
        break;
      case Extra::HiddenOldFile:
        if (!programUnderTest().launched) GTEST_SKIP() << "hidden is a mark of Windows files";
        ASSERT_EQ(setxattr(level().c_str(), kDosAttributes, "0x2", 3, 0), 0);
        ASSERT_TRUE(markedHidden(level()));
        break;
      case Extra::OthersOldFile:
        if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to someone else";
        ASSERT_EQ(chown(level().c_str(), kNobody, kNobody), 0);
        fs::permissions(level(), kOthers);
        break;
      default: break;
    }
  }

  // What stands in leveldata.txt's place before the run; returns the names
  // the row puts in the folder besides.
  std::vector<std::string> stageExtra(Extra extra) {
    switch (extra) {
      case Extra::FolderInTheWay: fs::create_directory(level()); return {};
      case Extra::FileInTheFolderInTheWay:
        fs::create_directory(level());
        writeFile(level() / "keep.txt", std::string("mine"));
        return {};
      case Extra::LinkToAFolder:
        fs::create_directory(scratch_ / "elsewhere");
        writeFile(scratch_ / "elsewhere" / "keep.txt", std::string("mine"));
        fs::create_directory_symlink(scratch_ / "elsewhere", level());
        return {"elsewhere"};
      case Extra::PlantedPartialLink:
        writeFile(level(), kOld);
        writeFile(scratch_ / "victim", std::string("someone's file"));
        fs::permissions(scratch_ / "victim", fs::perms::all);
        fs::create_symlink(scratch_ / "victim", scratch_ / "leveldata.txt.partial");
        return {"leveldata.txt.partial", "victim"};
      default: stageOldFile(extra); return {};
    }
  }

  // The first run held mid-write while a second runs in the same folder.
  FinishedRun runBesideASecondRun(Then then, std::string& secondConsole) {
    FinishedRun r;
    RunningProgram first = startAndHoldMidWrite();
    EXPECT_EQ(partialsInFolder(), 1u) << "the first run was not caught mid-write";
    FinishedRun second;
    if (then == Then::OutlivesASecondRun || then == Then::IsKilledAsASecondRunEnds) {
      second = run("word\n");
      EXPECT_EQ(levelText(), bigLevel()) << "the second run's file is not in place";
      if (then == Then::OutlivesASecondRun) {
        finish(first, r);
      } else {
        killProgram(first);
        r = second;
      }
    } else {
      RunningProgram held = startAndHoldMidWrite();
      EXPECT_EQ(partialsInFolder(), 2u) << "the second run was not caught mid-write";
      if (then == Then::EndsBeforeASecondRun) {
        finish(first, r);
        EXPECT_EQ(levelText(), bigLevel()) << "the first run's file is not in place";
        finish(held, second);
      } else {
        killProgram(held);
        finish(first, r);
        second.exited = true;
        second.exitStatus = 0;
      }
      closeProgram(held);
    }
    closeProgram(first);
    EXPECT_TRUE(second.exited);
    EXPECT_EQ(second.exitStatus, 0);
    if (!second.console.empty()) secondConsole = second.console;
    return r;
  }

  FinishedRun runReadingTenBytes() {
    RunningProgram program = startProgram(scratch_.path, child_);
    readConsoleBytes(program, 10);
    EXPECT_EQ(program.console, onConsole(kAbsentOptionalMessages).substr(0, 10));
    closeConsole(program);
    closeInput(program);
    FinishedRun r;
    r.exited = waitForExit(program);
    r.exitStatus = program.exitStatus;
    closeProgram(program);
    return r;
  }

  // Standard output closed, standard input open and never written.
  FinishedRun runWithOutputClosedAndInputOpen(bool namingItsFolder) {
    child_.closedOutput = true;
    if (namingItsFolder) child_.arguments = {"--preview", "."};
    RunningProgram program = startProgram(scratch_.path, child_);
    FinishedRun r;
    // Only a run that waits for its word, which never comes, runs this long.
    r.exited = waitForExit(program, std::chrono::seconds(60));
    r.exitStatus = program.exitStatus;
    closeProgram(program);
    return r;
  }

  FinishedRun runWithAHugeWord() {
    RunningProgram program = startProgram(scratch_.path, child_);
    FinishedRun r;
    if (!readConsoleUntil(program, onConsole(kPrompt))) return r;
    const std::string chunk(1 << 20, 'w');
    for (int i = 0; i < 300; ++i) sendInput(program, chunk);
    sendInput(program, "\n");
    r.exited = waitForExit(program);
    r.exitStatus = program.exitStatus;
    r.console = program.console;
    // The layers and buffers take a few MiB; a stored word would take 300.
    if (!kSanitized) {
      EXPECT_LT(program.peakMemoryKiB, 32 * 1024);
    }
    closeProgram(program);
    return r;
  }

  // A run held mid-write, its partial file made, then sent `signal`.
  FinishedRun runEndedBy(int signal) {
    RunningProgram program = startAndHoldMidWrite();
    EXPECT_EQ(partialsInFolder(), 1u) << "not caught mid-write";
    kill(program.pid, signal);
    FinishedRun r;
    r.exited = waitForExit(program);
    r.exitStatus = program.exitStatus;
    closeProgram(program);
    return r;
  }

  // Whether a partial file holds `size` bytes.
  bool partialHolds(std::uintmax_t size) const {
    for (const std::string& name : scratch_.names()) {
      std::error_code error;
      if (isPartialName(name, "leveldata.txt") && fs::file_size(scratch_ / name, error) == size) {
        return true;
      }
    }
    return false;
  }

  FinishedRun runMarkedReadOnlyDuringTheFlush(const fs::path& log) {
    RunningProgram program =
        startProgram(scratch_.path, withSlowFlush(log, child_, std::chrono::seconds(2)));
    const auto deadline = std::chrono::steady_clock::now() + limit_;
    while (!partialHolds(workedExampleLevel().size()) &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Well inside the flush, however slowly strace and the program started.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    fs::permissions(level(), kReadOnly);
    FinishedRun r;
    finish(program, r);
    closeProgram(program);
    return r;
  }

  FinishedRun runAsTheRowSays(const Row& row, const fs::path& log, std::string& secondConsole) {
    switch (row.then) {
      case Then::RunsToTheEnd: return run("word\n");
      case Then::DiskFills: child_.fileSizeLimit = 1024; return run("word\n");
      case Then::ConsoleClosesEarly: return runReadingTenBytes();
      case Then::StartsWithOutputClosed: child_.closedOutput = true; return run("word\n");
      case Then::StartsWithOutputClosedInputOpen: return runWithOutputClosedAndInputOpen(false);
      case Then::StartsWithOutputClosedInputOpenNamingItsFolder:
        return runWithOutputClosedAndInputOpen(true);
      case Then::IsInterruptedMidWrite: return runEndedBy(SIGINT);
      case Then::HangsUpMidWrite: return runEndedBy(SIGHUP);
      case Then::IsTerminatedMidWrite: return runEndedBy(SIGTERM);
      case Then::IsKilledThenRunAgain: {
        RunningProgram program = startAndHoldMidWrite();
        killProgram(program);
        closeProgram(program);
        EXPECT_EQ(levelText(), kOld);
        EXPECT_EQ(partialsInFolder(), 1u) << "not caught mid-write";
        return run("word\n");
      }
      case Then::RunsUnderStrace:
      case Then::RunsUnderStraceWithErrorsClosed:
        child_.closedErrors = row.then == Then::RunsUnderStraceWithErrorsClosed;
        return runProgram(scratch_.path, "word\n", tracedBy(log, child_));
      case Then::GetsAHugeWord: return runWithAHugeWord();
      case Then::IsMarkedReadOnlyDuringASlowFlush: return runMarkedReadOnlyDuringTheFlush(log);
      default: return runBesideASecondRun(row.then, secondConsole);
    }
  }

  // What the row's own staging must look like after the run.
  void checkExtra(Extra extra) {
    switch (extra) {
      case Extra::FileInTheFolderInTheWay: EXPECT_EQ(readFile(level() / "keep.txt"), "mine"); break;
      case Extra::LinkToAFolder:
        EXPECT_EQ(readFile(scratch_ / "elsewhere" / "keep.txt"), "mine");
        break;
      case Extra::PlantedPartialLink:
        EXPECT_EQ(readFile(scratch_ / "victim"), "someone's file");
        EXPECT_TRUE(fs::is_symlink(scratch_ / "leveldata.txt.partial"));
        break;
      case Extra::ReadOnlyOldFile:
      case Extra::MarkedReadOnlyMidRun:
        EXPECT_EQ(fs::status(level()).permissions(), kReadOnly);
        break;
      case Extra::PrivateOldFile: EXPECT_EQ(fs::status(level()).permissions(), kPrivate); break;
      case Extra::HiddenOldFile: EXPECT_TRUE(markedHidden(level())); break;
      case Extra::OthersOldFile: {
        struct stat info {};
        ASSERT_EQ(stat(level().c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, kNobody);
        EXPECT_EQ(info.st_gid, kNobody);
        EXPECT_EQ(fs::status(level()).permissions(), kOthers);
        break;
      }
      default: break;
    }
  }

  // Nothing stray is left: the layers, leveldata.txt, the row's own, and the
  // partial files of killed runs.
  void checkNames(const Row& row, const MemoryFolder& layers,
                  const std::vector<std::string>& extra) {
    fs::permissions(scratch_.path, fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(partialsInFolder(), static_cast<std::size_t>(row.partialsLeft));
    std::vector<std::string> names = scratch_.names();
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const auto& n) { return isPartialName(n, "leveldata.txt"); }),
                names.end());
    EXPECT_EQ(names, expectedNames(layers, extra));
  }

  // What must stand in leveldata.txt's place after the run.
  void checkLeft(const Row& row) {
    switch (row.left) {
      case Left::OldFile: EXPECT_EQ(levelText(), kOld); break;
      case Left::NewFile:
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(level())));
        EXPECT_EQ(levelText(), row.newLevel());
        break;
      case Left::OldFolder: EXPECT_TRUE(fs::is_directory(level())); break;
    }
  }
};

TEST_P(OldLevelFile, LeavesWhatItMust) {
  const Row& row = GetParam();
  if (programUnderTest().launched && !row.onWine) GTEST_SKIP() << "not stageable under Wine";
  const MemoryFolder layers = row.layers();
  stage(layers);
  std::vector<std::string> extra = stageExtra(row.extra);
  if (IsSkipped() || HasFatalFailure()) return;
  if (row.extra == Extra::ReadOnlyFolder || row.extra == Extra::PlantedPartialLink) {
    if (!withoutRootRights())
      GTEST_SKIP() << "root under a launcher: permissions do not stop writing";
    fs::permissions(scratch_.path,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }
  const bool traced =
      row.then == Then::RunsUnderStrace || row.then == Then::RunsUnderStraceWithErrorsClosed;
  if (row.then == Then::IsMarkedReadOnlyDuringASlowFlush && !straceIsHere()) {
    GTEST_SKIP() << "no strace here";
  }
  if (traced && !straceIsHere()) GTEST_SKIP() << "no strace here";
  ScratchFolder logFolder;  // outside the folder under test
  const fs::path log = logFolder / "strace.log";
  std::string secondConsole;
  const FinishedRun r = runAsTheRowSays(row, log, secondConsole);
  if (row.then == Then::StartsWithOutputClosedInputOpenNamingItsFolder) {
    extra.push_back("leveldata.html");
  }

  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.exitStatus, row.exitStatus);
  const std::string console =
      programUnderTest().launched && !row.wineConsole.empty() ? row.wineConsole : row.console;
  if (!console.empty()) {
    EXPECT_EQ(maskPartialNames(r.console), onConsole(console));
  }
  if (!secondConsole.empty()) {
    EXPECT_EQ(secondConsole, onConsole(row.console)) << "the second run";
  }
  if (row.then == Then::RunsToTheEnd && !endsWith(row.console, kPrompt)) {
    EXPECT_EQ(r.unreadInput, "word\n");  // it ended before the prompt
  }
  if (traced) {
    EXPECT_EQ(flushBeforeRenameViolation(readFile(log), "leveldata.txt"), "") << readFile(log);
  }
  if (row.then == Then::RunsUnderStraceWithErrorsClosed) {
    EXPECT_EQ(standardStreamViolation(readFile(log)), "") << readFile(log);
  }
  checkLeft(row);
  checkExtra(row.extra);
  checkNames(row, layers, extra);
}

INSTANTIATE_TEST_SUITE_P(Rows, OldLevelFile, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& param) {
                           return param.param.name;
                         });

}  // namespace
