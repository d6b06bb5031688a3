/*
 * Drives the level file writer through create, write and close or discard, first into a string and
 * then on a real disk. On disk the new text gathers in leveldata.txt.partial and takes the place
 * of leveldata.txt only when the close succeeds. The disk tests therefore check the old file and
 * what is left in the folder as well as the new text.
 */
#include "app/level_data_writer.h"

#include <gtest/gtest.h>

#include "kit/worked_example.h"
#include "support/scratch_folder.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

TEST(LevelDataWriter, WritesTheOuterLayoutWithCrLf) {
  std::string file;
  LevelDataWriter writer;
  // The string given as the second member takes the text in place of a file on disk; the disk
  // tests below leave it out.
  ASSERT_TRUE(createLevelFile(writer, LevelDestination{kLevelFileName, &file}));
  writeInfoBlock(writer, 128);
  beginSection(writer, "landslidefrequency");
  putText(writer.sink, "20:");
  endListSection(writer);
  writeEmptySection(writer, "miners");
  ASSERT_TRUE(closeLevelFile(writer));
  EXPECT_EQ(file, infoBlock(128) + crlfLines({"landslidefrequency{", "20:", "}", "miners{", "}"}));
  // The camera line is one fixed literal of 128 characters.
  const std::size_t start = file.find("camerapos:");
  ASSERT_NE(start, std::string::npos);
  // The count starts at the label itself and stops before the line's CR.
  EXPECT_EQ(file.find('\r', start) - start, 128u);
}

// A level file on disk in a scratch folder that already holds an old one.
struct OnDisk : ::testing::Test {
  ScratchFolder scratch;
  const fs::path level = scratch / "leveldata.txt";
  const fs::path partial = scratch / "leveldata.txt.partial";
  // Far longer than the 12 characters of the new text, so a file overwritten in place without
  // being cut would show its old tail.
  const std::string old = std::string(5000, 'x');
  LevelDataWriter writer;
  void SetUp() override { writeFile(level, old); }
  std::vector<std::string> names() const { return scratch.names(); }
};

TEST_F(OnDisk, TheOldFileStaysUntilTheNewOneIsCompleteThenIsReplacedWhole) {
  ASSERT_TRUE(createLevelFile(writer, LevelDestination{level}));
  writeEmptySection(writer, "miners");
  // The writer buffers its text, so without this flush the partial file might still be empty when
  // it is read below.
  flushText(writer.sink);
  EXPECT_EQ(readFile(level), old);
  EXPECT_EQ(readFile(partial), "miners{\r\n}\r\n");
  ASSERT_TRUE(closeLevelFile(writer));
  EXPECT_EQ(readFile(level), "miners{\r\n}\r\n");
  EXPECT_EQ(names(), std::vector<std::string>{"leveldata.txt"});
}

TEST_F(OnDisk, ADiscardedFileLeavesTheOldOneAndNoTrace) {
  ASSERT_TRUE(createLevelFile(writer, LevelDestination{level}));
  writeEmptySection(writer, "miners");
  discardLevelFile(writer);
  EXPECT_EQ(readFile(level), old);
  EXPECT_EQ(names(), std::vector<std::string>{"leveldata.txt"});
}

TEST_F(OnDisk, ALeftoverPartialFileIsOverwrittenNotFollowed) {
  writeFile(scratch / "elsewhere", std::string("keep me"));
  // If the writer opened the link instead of replacing it, its text would land in "elsewhere".
  fs::create_symlink(scratch / "elsewhere", partial);
  ASSERT_TRUE(createLevelFile(writer, LevelDestination{level}));
  writeEmptySection(writer, "miners");
  ASSERT_TRUE(closeLevelFile(writer));
  EXPECT_EQ(readFile(level), "miners{\r\n}\r\n");
  EXPECT_EQ(readFile(scratch / "elsewhere"), "keep me");
  EXPECT_EQ(names(), (std::vector<std::string>{"elsewhere", "leveldata.txt"}));
}

TEST_F(OnDisk, AFolderInTheWayIsLeftAloneAndReported) {
  fs::remove(level);
  fs::create_directory(level);
  // Creating still succeeds, as the partial name is free. The failure comes at the close, when the
  // partial file cannot replace a folder, and the partial file is then removed.
  ASSERT_TRUE(createLevelFile(writer, LevelDestination{level}));
  // More than the buffer holds, so the text really goes out before the close.
  for (int i = 0; i < 20000; ++i) writeEmptySection(writer, "miners");
  EXPECT_FALSE(closeLevelFile(writer));
  EXPECT_TRUE(fs::is_directory(level));
  EXPECT_EQ(names(), std::vector<std::string>{"leveldata.txt"});
}

TEST_F(OnDisk, AFileThatCannotBeMadeDropsItsTextAndIsReported) {
  fs::create_directory(partial);  // no file can be made under that name
  EXPECT_FALSE(createLevelFile(writer, LevelDestination{level}));
  // The writer must stay usable after a failed create: 20,000 sections of 12 characters go
  // nowhere, and the close reports the failure again.
  for (int i = 0; i < 20000; ++i) writeEmptySection(writer, "miners");  // dropped, no hang
  EXPECT_FALSE(closeLevelFile(writer));
  EXPECT_EQ(readFile(level), old);
  EXPECT_TRUE(fs::is_directory(partial));
}

}  // namespace
