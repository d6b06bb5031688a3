// An old leveldata.txt is in the folder, often edited since in the new game,
// and then something goes wrong, or nothing does. Each row says what must be
// left in the folder; no row may leave a stray file behind.
#include <algorithm>
#include <vector>

#include "e2e/e2e_fixture.h"
#include "kit/negative_size_example.h"
#include "kit/solid_rock_map.h"

namespace {

using namespace testing_support;

const std::string kOld = "old level, edited since\r\n}\r\n";

// What happens to the run.
enum class Then {
  RunsToTheEnd,          // fed a word, it ends by itself
  DiskFills,             // no file it writes may grow past 1 KiB
  ConsoleClosesEarly,    // the console is read for 10 bytes, then closed
  IsKilledThenRunAgain,  // killed mid-run, then run once more in full
  GetsAHugeWord,         // a word of 300 MB at the prompt
};

// What must be in place of leveldata.txt afterwards.
enum class Left { OldFile, NewFile, OldFolder };

struct Row {
  const char* name;
  MemoryFolder (*layers)();
  Then then;
  Left left;
  std::string (*newLevel)();  // for Left::NewFile
  std::string console;        // the whole console, when not empty
  bool onWine;                // Wine has the means to stage this row
  enum class Extra {
    None,
    FolderInTheWay,
    FileInTheFolderInTheWay,
    ReadOnlyFolder,
    LinkToAFolder
  } extra = Extra::None;
};

std::string withUnwritable(std::string console) {
  console.insert(console.size() - kPrompt.size(), kUnwritable);
  return console;
}

MemoryFolder bigMap() {
  return solidRockFolder(127, 127);
}
std::string bigLevel() {
  return solidRockLevel(127, 127);
}

const Row kRows[] = {
    {"ACompleteRunReplacesItWhole", workedExampleFolder, Then::RunsToTheEnd, Left::NewFile,
     workedExampleLevel, workedExampleConsole(), true},
    {"TheDiskFills", workedExampleFolder, Then::DiskFills, Left::OldFile, nullptr,
     withUnwritable(workedExampleConsole()), true},
    {"AnEmptyFolderHasItsName", workedExampleFolder, Then::RunsToTheEnd, Left::OldFolder, nullptr,
     withUnwritable(workedExampleConsole()), true, Row::Extra::FolderInTheWay},
    {"AFolderWithAFileInItHasItsName", workedExampleFolder, Then::RunsToTheEnd, Left::OldFolder,
     nullptr, withUnwritable(workedExampleConsole()), true, Row::Extra::FileInTheFolderInTheWay},
    {"TheFolderIsReadOnly", workedExampleFolder, Then::RunsToTheEnd, Left::OldFile, nullptr,
     withUnwritable(workedExampleConsole()), false, Row::Extra::ReadOnlyFolder},
    {"ItIsASymlinkToAFolder", workedExampleFolder, Then::RunsToTheEnd, Left::NewFile,
     workedExampleLevel, workedExampleConsole(), false, Row::Extra::LinkToAFolder},
    {"TheRunIsKilledMidWrite", bigMap, Then::IsKilledThenRunAgain, Left::NewFile, bigLevel, "",
     true},
    {"TheConsoleClosesAfterTenBytes", bigMap, Then::ConsoleClosesEarly, Left::NewFile, bigLevel, "",
     true},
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
};

TEST_P(OldLevelFile, LeavesWhatItMust) {
  const Row& row = GetParam();
  if (programUnderTest().launched && !row.onWine) GTEST_SKIP() << "not stageable under Wine";
  const MemoryFolder layers = row.layers();
  stage(layers);
  std::vector<std::string> extra;
  switch (row.extra) {
    case Row::Extra::None:
    case Row::Extra::ReadOnlyFolder: writeFile(level(), kOld); break;
    case Row::Extra::FolderInTheWay: fs::create_directory(level()); break;
    case Row::Extra::FileInTheFolderInTheWay:
      fs::create_directory(level());
      writeFile(level() / "keep.txt", std::string("mine"));
      break;
    case Row::Extra::LinkToAFolder:
      fs::create_directory(scratch_ / "elsewhere");
      writeFile(scratch_ / "elsewhere" / "keep.txt", std::string("mine"));
      fs::create_directory_symlink(scratch_ / "elsewhere", level());
      extra.push_back("elsewhere");
      break;
  }
  if (row.extra == Row::Extra::ReadOnlyFolder) {
    if (!withoutRootRights())
      GTEST_SKIP() << "root under a launcher: permissions do not stop writing";
    fs::permissions(scratch_.path,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }

  FinishedRun r;
  switch (row.then) {
    case Then::RunsToTheEnd: r = run("word\n"); break;
    case Then::DiskFills:
      child_.fileSizeLimit = 1024;
      r = run("word\n");
      break;
    case Then::ConsoleClosesEarly: {
      RunningProgram program = startProgram(scratch_.path, child_);
      readConsoleBytes(program, 10);
      EXPECT_EQ(program.console, onConsole(kAbsentOptionalMessages).substr(0, 10));
      closeConsole(program);
      closeInput(program);
      ASSERT_TRUE(waitForExit(program));
      r.exited = true;
      r.exitStatus = program.exitStatus;
      closeProgram(program);
      break;
    }
    case Then::IsKilledThenRunAgain: {
      RunningProgram program = startProgram(scratch_.path, child_);
      // It blocks on the full console pipe, well inside the tiles section.
      readConsoleBytes(program, 100000);
      killProgram(program);
      closeProgram(program);
      EXPECT_EQ(levelText(), kOld);
      EXPECT_TRUE(fs::exists(scratch_ / "leveldata.txt.partial")) << "not caught mid-write";
      r = run("word\n");
      break;
    }
    case Then::GetsAHugeWord: {
      RunningProgram program = startProgram(scratch_.path, child_);
      ASSERT_TRUE(readConsoleUntil(program, onConsole(kPrompt)));
      const std::string chunk(1 << 20, 'w');
      for (int i = 0; i < 300; ++i) sendInput(program, chunk);
      sendInput(program, "\n");
      ASSERT_TRUE(waitForExit(program));
      r.exited = true;
      r.exitStatus = program.exitStatus;
      r.console = program.console;
      // The layers and buffers take a few MiB; a stored word would take 300.
      EXPECT_LT(program.peakMemoryKiB, 32 * 1024);
      closeProgram(program);
      break;
    }
  }

  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.exitStatus, 0);
  if (!row.console.empty()) {
    EXPECT_EQ(r.console, onConsole(row.console));
  }
  if (row.then == Then::RunsToTheEnd && !endsWith(row.console, kPrompt)) {
    EXPECT_EQ(r.unreadInput, "word\n");  // it ended before the prompt
  }
  switch (row.left) {
    case Left::OldFile: EXPECT_EQ(levelText(), kOld); break;
    case Left::NewFile:
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(level())));
      EXPECT_EQ(levelText(), row.newLevel());
      break;
    case Left::OldFolder: EXPECT_TRUE(fs::is_directory(level())); break;
  }
  if (row.extra == Row::Extra::FileInTheFolderInTheWay) {
    EXPECT_EQ(readFile(level() / "keep.txt"), "mine");
  }
  if (row.extra == Row::Extra::LinkToAFolder) {
    EXPECT_EQ(readFile(scratch_ / "elsewhere" / "keep.txt"), "mine");
  }
  fs::permissions(scratch_.path, fs::perms::owner_all, fs::perm_options::add);
  EXPECT_EQ(scratch_.names(), expectedNames(layers, extra));
}

INSTANTIATE_TEST_SUITE_P(AndThen, OldLevelFile, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return info.param.name; });

}  // namespace
