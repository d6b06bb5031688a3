#include "zip/zip_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/scratch_folder.h"

namespace {

using namespace testing_support;

TEST(Crc32, TheCheckValuesOfTheStandard) {
  EXPECT_EQ(crc32Of(""), 0u);
  EXPECT_EQ(crc32Of("123456789"), 0xCBF43926u);
  EXPECT_EQ(crc32Of("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
}

// An empty archive is the end record alone, and one file's archive lays out
// its headers field by field, written out here by hand.
TEST(WriteZip, TheBytesOfTheSmallestArchives) {
  std::string archive;
  ASSERT_TRUE(writeZip({}, archive));
  EXPECT_EQ(archive, std::string("PK\x05\x06", 4) + std::string(18, '\0'));

  ASSERT_TRUE(writeZip({{"a", "xyz", {}}}, archive));
  const std::string local = std::string("PK\x03\x04", 4) + std::string("\x14\x00\x00\x08", 4) +
                            std::string("\x00\x00\x00\x00\x21\x00", 6);
  EXPECT_EQ(archive.substr(0, 14), local);
  // The CRC-32 of "xyz" is 0xEB8EBA67 (zlib's crc32 says so too), low byte first.
  EXPECT_EQ(archive.substr(14, 4), std::string("\x67\xba\x8e\xeb", 4));
  EXPECT_EQ(archive.substr(18, 12), std::string("\x03\0\0\0\x03\0\0\0\x01\0\0\0", 12));
  EXPECT_EQ(archive.substr(30, 4), "axyz");
  EXPECT_EQ(archive.size(), 30u + 4 + 46 + 1 + 22);
}

// A file's time as MS-DOS keeps it, in the local header and the central
// entry alike; a time a zip cannot hold is the zip's least, 1980-01-01 00:00.
TEST(WriteZip, DatesEachFileWithItsTime) {
  struct Row {
    ZipTime time;
    std::uint16_t dosTime;
    std::uint16_t dosDate;
  };
  const Row rows[] = {
      {{1980, 1, 1, 0, 0, 0}, 0x0000, 0x0021},
      // (46 << 9 | 12 << 5 | 17, 21 << 11 | 4 << 5 | 6 / 2)
      {{2026, 12, 17, 21, 4, 6}, 0xA883, 0x5D91},
      // Seconds are kept in twos: 59 is 29.
      {{2107, 12, 31, 23, 59, 59}, 0xBF7D, 0xFF9F},
      {{1979, 12, 31, 23, 59, 59}, 0x0000, 0x0021},
      {{2108, 1, 1, 0, 0, 0}, 0x0000, 0x0021},
      {{2026, 13, 1, 0, 0, 0}, 0x0000, 0x0021},
      {{2026, 1, 0, 0, 0, 0}, 0x0000, 0x0021},
      {{2026, 1, 1, 24, 0, 0}, 0x0000, 0x0021},
      {{0, 0, 0, 0, 0, 0}, 0x0000, 0x0021},
  };
  const auto field = [](const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                      static_cast<std::uint8_t>(bytes[at + 1]) << 8);
  };
  for (const Row& row : rows) {
    std::string archive;
    ASSERT_TRUE(writeZip({{"a", "xyz", row.time}}, archive));
    const std::string where = std::to_string(row.time.year) + "-" + std::to_string(row.time.month);
    EXPECT_EQ(field(archive, 10), row.dosTime) << where;
    EXPECT_EQ(field(archive, 12), row.dosDate) << where;
    const std::size_t central = 30 + 4;  // after the local header, its name and bytes
    EXPECT_EQ(field(archive, central + 12), row.dosTime) << where;
    EXPECT_EQ(field(archive, central + 14), row.dosDate) << where;
  }
}

// An archive of a campaign's level files, read by unzip: it tests every
// file's CRC, and gives each back byte for byte under its UTF-8 name.
TEST(WriteZip, UnzipReadsEveryFileBack) {
  if (std::system("command -v unzip >/dev/null 2>&1") != 0) {
    if (std::getenv("CI") != nullptr) ADD_FAILURE() << "CI must install unzip";
    GTEST_SKIP() << "no unzip here";
  }
  std::string big(300000, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31 % 251);
  const std::vector<ZipFile> files = {
      {"Level1/leveldata.txt", "info{\r\nrowcount:8\r\n}\r\n", {2026, 12, 17, 21, 4, 6}},
      {"Niveau \xc3\xa9t\xc3\xa9/leveldata.txt", big, {}},
      {"Level10/leveldata.txt", "", {}},
  };
  std::string archive;
  ASSERT_TRUE(writeZip(files, archive));
  ScratchFolder scratch;
  writeFile(scratch / "levels.zip", archive);
  const std::string zip = (scratch / "levels.zip").string();
  EXPECT_EQ(std::system(("unzip -tq '" + zip + "' >/dev/null").c_str()), 0);
  ASSERT_EQ(std::system(("cd '" + scratch.path.string() + "' && unzip -q levels.zip").c_str()), 0);
  for (const ZipFile& file : files) {
    const std::string back = readFile(scratch / file.name);
    EXPECT_EQ(back.size(), file.bytes.size()) << file.name;
    EXPECT_TRUE(back == file.bytes) << file.name;
  }
}

}  // namespace
