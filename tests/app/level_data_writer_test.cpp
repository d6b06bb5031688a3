#include "app/level_data_writer.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/scratch_folder.h"
#include "support/worked_example.h"

namespace {

using namespace testing_support;

TEST(LevelDataWriter, WritesTheOuterLayoutWithCrLf) {
  std::ostringstream out;
  LevelDataWriter writer;
  attachLevelStream(writer, out);
  writeInfoBlock(writer, 128);
  beginSection(writer, "landslidefrequency");
  putText(writer.sink, "20:");
  endListSection(writer);
  writeEmptySection(writer, "miners");
  ASSERT_TRUE(closeLevelFile(writer));
  EXPECT_EQ(out.str(), infoBlock(128) + crlfLines({"landslidefrequency{", "20:", "}", "miners{", "}"}));
  // The camera line is one fixed literal of 128 characters.
  const std::string info = infoBlock(8);
  const std::size_t start = info.find("camerapos:");
  EXPECT_EQ(info.find('\r', start) - start, 128u);
}

TEST(LevelDataWriter, CreateReplacesAnOlderFileWhole) {
  ScratchFolder scratch;
  writeFile(scratch / "leveldata.txt", std::string(5000, 'x'));
  LevelDataWriter writer;
  ASSERT_TRUE(createLevelFile(writer, scratch / "leveldata.txt"));
  writeEmptySection(writer, "miners");
  ASSERT_TRUE(closeLevelFile(writer));
  EXPECT_EQ(readFile(scratch / "leveldata.txt"), "miners{\r\n}\r\n");
}

TEST(LevelDataWriter, AFolderInTheWayIsLeftAloneAndReported) {
  ScratchFolder scratch;
  std::filesystem::create_directory(scratch / "leveldata.txt");
  LevelDataWriter writer;
  EXPECT_FALSE(createLevelFile(writer, scratch / "leveldata.txt"));
  writeEmptySection(writer, "miners");  // dropped, not a crash
  EXPECT_FALSE(closeLevelFile(writer));
  EXPECT_TRUE(std::filesystem::is_directory(scratch / "leveldata.txt"));
}

TEST(LevelDataWriter, AFailingStreamIsReportedAtClose) {
  std::ostringstream out;
  out.setstate(std::ios::badbit);
  LevelDataWriter writer;
  attachLevelStream(writer, out);
  writeEmptySection(writer, "miners");
  EXPECT_FALSE(closeLevelFile(writer));
}

}  // namespace
