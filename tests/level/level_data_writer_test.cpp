#include "level/level_data_writer.h"

#include <gtest/gtest.h>

#include "kit/memory_run.h"
#include "kit/worked_example.h"

namespace {

using namespace testing_support;

TEST(LevelDataWriter, WritesTheOuterLayoutWithCrLf) {
  std::string file;
  LevelDataWriter writer;
  ASSERT_TRUE(createLevelFile(writer, memoryFileOpener(file)));
  writeInfoBlock(writer, 128);
  beginSection(writer, SectionId::LandslideFrequency);
  putText(writer.sink, "20:");
  endListSection(writer);
  writeEmptySection(writer, SectionId::Miners);
  ASSERT_EQ(closeLevelFile(writer).end, FileEnd::InPlace);
  EXPECT_EQ(file, infoBlock(128) + crlfLines({"landslidefrequency{", "20:", "}", "miners{", "}"}));
  // The camera line is one fixed literal of 128 characters.
  const std::size_t start = file.find("camerapos:");
  ASSERT_NE(start, std::string::npos);
  EXPECT_EQ(file.find('\r', start) - start, 128u);
}

// Each way a new file can fail leaves the old one and says which step failed.
TEST(LevelDataWriter, AFileThatFailsAnywhereLeavesTheOldOne) {
  struct Case {
    FileFault fault;
    FileEnd end;
    std::string step;  // how the failure starts
  };
  const Case cases[] = {
      {{FileFault::At::Create}, FileEnd::Failed, "Making "},
      {{FileFault::At::Write, 100}, FileEnd::Failed, "Writing "},
      {{FileFault::At::Flush}, FileEnd::Failed, "Writing "},
      {{FileFault::At::Close}, FileEnd::Failed, "Closing "},
      {{FileFault::At::Rename}, FileEnd::Failed, "Putting "},
      {{FileFault::At::ReadOnly}, FileEnd::KeptReadOnly, ""},
  };
  for (const Case& c : cases) {
    std::string file = "old";
    LevelDataWriter writer;
    createLevelFile(writer, memoryFileOpener(file, c.fault));
    // More than the buffer holds, so text reaches the stream before the close.
    for (int i = 0; i < 20000; ++i) writeEmptySection(writer, SectionId::Miners);
    const FileOutcome outcome = closeLevelFile(writer);
    EXPECT_EQ(outcome.end, c.end);
    if (c.end == FileEnd::Failed) {
      EXPECT_EQ(outcome.failure.substr(0, c.step.size()), c.step);
    }
    EXPECT_EQ(file, "old");
  }
}

TEST(LevelDataWriter, ADiscardedFileLeavesTheOldOne) {
  std::string file = "old";
  LevelDataWriter writer;
  createLevelFile(writer, memoryFileOpener(file));
  writeEmptySection(writer, SectionId::Miners);
  discardLevelFile(writer);
  EXPECT_EQ(file, "old");
}

}  // namespace
