#include "files/new_file.h"

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "support/scratch_folder.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

// A destination in a scratch folder that already holds an old file.
struct OnDisk : ::testing::Test {
  ScratchFolder scratch;
  const fs::path level = scratch / "leveldata.txt";
  const std::string old = std::string(5000, 'x');
  void SetUp() override { writeFile(level, old); }
  std::vector<std::string> names() const { return scratch.names(); }
  static void write(NewFile& file, const std::string& text) {
    file.stream->write(text.data(), static_cast<std::streamsize>(text.size()));
  }
};

TEST_F(OnDisk, TheOldFileStaysUntilTheNewOneIsCompleteThenIsReplacedWhole) {
  NewFile file = openNewFileOnDisk(level);
  ASSERT_NE(file.stream, nullptr) << describeFailure(file.failure);
  write(file, "miners{\r\n}\r\n");
  file.stream->flush();
  EXPECT_EQ(readFile(level), old);
  ASSERT_EQ(names().size(), 2u);
  const std::string partial = names()[1];
  // "leveldata.txt.", eight hex digits, ".partial"
  EXPECT_EQ(partial.size(), std::string("leveldata.txt.12345678.partial").size()) << partial;
  EXPECT_EQ(partial.substr(0, 14), "leveldata.txt.");
  EXPECT_EQ(partial.substr(22), ".partial");
  EXPECT_EQ(readFile(scratch / partial), "miners{\r\n}\r\n");
  EXPECT_EQ(file.finish(true).end, FileEnd::InPlace);
  EXPECT_EQ(readFile(level), "miners{\r\n}\r\n");
  EXPECT_EQ(names(), std::vector<std::string>{"leveldata.txt"});
}

TEST_F(OnDisk, AFileThrownAwayOrNeverFinishedLeavesTheOldOneAndNoTrace) {
  {
    NewFile dropped = openNewFileOnDisk(level);
    write(dropped, "half");
    EXPECT_EQ(dropped.finish(false).end, FileEnd::Dropped);
    NewFile forgotten = openNewFileOnDisk(level);
    write(forgotten, "half");
  }
  EXPECT_EQ(readFile(level), old);
  EXPECT_EQ(names(), std::vector<std::string>{"leveldata.txt"});
}

// Two runs at once each write a file of their own; each puts only its own in
// place, and the one that finishes last stays.
TEST_F(OnDisk, TwoNewFilesForOneDestinationDoNotMeet) {
  NewFile first = openNewFileOnDisk(level);
  NewFile second = openNewFileOnDisk(level);
  write(first, "first");
  write(second, "second");
  EXPECT_EQ(names().size(), 3u);
  EXPECT_EQ(second.finish(true).end, FileEnd::InPlace);
  EXPECT_EQ(readFile(level), "second");
  EXPECT_EQ(first.finish(true).end, FileEnd::InPlace);
  EXPECT_EQ(readFile(level), "first");
  EXPECT_EQ(names(), std::vector<std::string>{"leveldata.txt"});
}

// A name that is taken, even by a link to nowhere, is never written through.
TEST_F(OnDisk, ExclusiveCreationRefusesAnyExistingName) {
  writeFile(scratch / "victim", std::string("keep me"));
  fs::create_symlink(scratch / "victim", scratch / "link");
  fs::create_symlink(scratch / "nowhere", scratch / "dangling");
  for (const char* name : {"link", "dangling", "victim", "leveldata.txt"}) {
    NativeFile file;
    std::error_code error;
    EXPECT_FALSE(createNewFile(scratch / name, file, error)) << name;
    EXPECT_EQ(error, std::errc::file_exists) << name;
    EXPECT_FALSE(isOpen(file));
  }
  EXPECT_EQ(readFile(scratch / "victim"), "keep me");
  EXPECT_FALSE(fs::exists(scratch / "nowhere"));
}

TEST_F(OnDisk, AReadOnlyDestinationIsKeptByteForByteAndModeForMode) {
  fs::permissions(level, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  NewFile file = openNewFileOnDisk(level);
  write(file, "new");
  EXPECT_EQ(file.finish(true).end, FileEnd::KeptReadOnly);
  EXPECT_EQ(readFile(level), old);
  EXPECT_EQ(fs::status(level).permissions(),
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(names(), std::vector<std::string>{"leveldata.txt"});
}

TEST_F(OnDisk, AFolderInTheWayIsLeftAloneAndNamedInTheFailure) {
  fs::remove(level);
  fs::create_directory(level);
  writeFile(level / "keep.txt", std::string("mine"));
  NewFile file = openNewFileOnDisk(level);
  write(file, "new");
  const FileOutcome outcome = file.finish(true);
  ASSERT_EQ(outcome.end, FileEnd::Failed);
  EXPECT_EQ(outcome.failure.step, FileStep::Rename);
  const std::string said = describeFailure(outcome.failure);
  EXPECT_EQ(said.substr(0, 8), "Putting ") << said;
  EXPECT_NE(said.find(" in place of " + level.string() + " failed: "), std::string::npos) << said;
  EXPECT_EQ(readFile(level / "keep.txt"), "mine");
  EXPECT_EQ(names(), std::vector<std::string>{"leveldata.txt"});
}

TEST_F(OnDisk, AFolderThatTakesNoFileIsReportedAtTheStart) {
  const fs::path nowhere = scratch / "missing-folder" / "leveldata.txt";
  NewFile file = openNewFileOnDisk(nowhere);
  EXPECT_EQ(file.stream, nullptr);
  EXPECT_EQ(file.failure.step, FileStep::Create);
  EXPECT_EQ(reasonText(file.failure.error), "No such file or directory");
  EXPECT_EQ(file.finish(true).end, FileEnd::Failed);
}

TEST(ReasonText, DropsTheFullStopAndLineEndSomeSystemsAdd) {
  EXPECT_EQ(reasonText({}), "no reason given");
  EXPECT_EQ(reasonText(std::make_error_code(std::errc::no_space_on_device)),
            "No space left on device");
}

}  // namespace
