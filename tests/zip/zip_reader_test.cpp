#include "zip/zip_reader.h"

#include <gtest/gtest.h>

#include "support/zip_builder.h"

namespace {

using namespace testing_support;

// The whole archive read as a front-end reads it: its tail, then its directory.
bool readArchive(const std::string& archive, ZipEnd& end, std::vector<ZipEntry>& entries,
                 std::string& problem) {
  const std::size_t tail = std::min<std::size_t>(archive.size(), kZipTailBytes);
  if (!readZipEnd(std::string_view(archive).substr(archive.size() - tail), archive.size(), end,
                  problem)) {
    return false;
  }
  return readZipDirectory(std::string_view(archive).substr(end.directoryStart, end.directorySize),
                          end, entries, problem);
}

BuiltEntry file(std::string name, std::string bytes = "abc") {
  BuiltEntry e;
  e.name = std::move(name);
  e.bytes = std::move(bytes);
  return e;
}

// Whole archives: where the directory lies, or why it cannot be read.
TEST(ReadZip, ArchivesAsToolsWriteThemAndAsDamageLeavesThem) {
  struct Row {
    const char* name;
    std::string archive;
    std::string problem;      // empty: it reads
    std::uint64_t shift = 0;  // of a readable one
    std::uint64_t size = 3;   // its one entry's
    std::string comment{};
  };
  BuiltZip one{{file("Level1/Surf.map")}, "", "", false};
  BuiltZip commented = one;
  commented.comment = "a comment PK\x05\x06 with a false signature";
  BuiltZip stub = one;
  stub.before = std::string(100, 'M');  // a self-extracting program, offsets not moved
  BuiltZip wide = one;
  wide.entries[0].zip64 = true;
  wide.entries[0].sizeBy = 7;  // the ZIP64 field says 10
  wide.zip64End = true;
  const std::string whole = buildZip(one);
  std::string split = whole;
  split[split.size() - 18] = 1;  // this disk: 1
  std::string farOffset = whole;
  farOffset[farOffset.size() - 5] = 0x7f;  // the directory's offset, high byte
  std::string noZip64 = whole;
  for (std::size_t i = noZip64.size() - 12; i < noZip64.size() - 2; ++i) noZip64[i] = '\xff';
  std::string moreEntries = whole;
  moreEntries[moreEntries.size() - 12] = 2;  // entries: 2, for one entry's bytes
  moreEntries[moreEntries.size() - 14] = 2;
  const Row rows[] = {
      {"one stored entry", whole, ""},
      {"a comment that holds a signature", buildZip(commented), "", 0, 3, commented.comment},
      {"a stub before the archive", buildZip(stub), "", 100},
      {"ZIP64 records", buildZip(wide), "", 0, 10},
      {"the last byte cut off", whole.substr(0, whole.size() - 1),
       "it is no zip archive, or its end is cut off"},
      {"no end at all", "PK\x03\x04 and nothing more",
       "it is no zip archive, or its end is cut off"},
      {"empty", "", "it is no zip archive, or its end is cut off"},
      {"one part of a split zip", split, "it is one part of a zip split across several files"},
      {"a directory past the end", farOffset, "its directory points past the archive's end"},
      {"ZIP64 fields and no ZIP64 record", noZip64, "its ZIP64 end record is missing or damaged"},
      {"more entries than the directory holds", moreEntries, "its directory is cut short"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ZipEnd end;
    std::vector<ZipEntry> entries;
    std::string problem;
    const bool read = readArchive(row.archive, end, entries, problem);
    EXPECT_EQ(problem, row.problem);
    ASSERT_EQ(read, row.problem.empty());
    if (!read) continue;
    EXPECT_EQ(end.shift, row.shift);
    EXPECT_EQ(end.comment, row.comment);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "Level1/Surf.map");
    EXPECT_EQ(entries[0].headerOffset, row.shift);
    EXPECT_EQ(entries[0].size, row.size);
    EXPECT_EQ(entries[0].flaw, ZipEntryFlaw::None);
  }
}

// Each entry's flaw, seen in its own fields or beside the others.
TEST(ReadZip, EachEntryWithItsFlaw) {
  struct Row {
    BuiltEntry entry;
    std::string name;  // as read
    ZipEntryFlaw flaw;
    std::string text;  // zipFlawText
  };
  const auto with = [](BuiltEntry e, auto change) {
    change(e);
    return e;
  };
  const Row rows[] = {
      {file("A/Surf.map"), "A/Surf.map", ZipEntryFlaw::None, ""},
      {with(file("A\\Dugg.map"), [](BuiltEntry& e) { e.flags = 0; }), "A/Dugg.map",
       ZipEntryFlaw::None, ""},
      // Code page 437: 0x80 is Ç, 0x94 ö, 0xE1 ß.
      {with(file("Niveau \x80\x94\xe1/x"), [](BuiltEntry& e) { e.flags = 0; }),
       "Niveau \xc3\x87\xc3\xb6\xc3\x9f/x", ZipEntryFlaw::None, ""},
      {file("Caf\xc3\xa9/x"), "Caf\xc3\xa9/x", ZipEntryFlaw::None, ""},
      // Info-ZIP on Unix and a Mac write UTF-8 names without flag 11; MS-DOS's are code page 437
      // (0xC3 is ├, 0xA9 ⌐); Info-ZIP's Unicode Path field stands for a name in UTF-8.
      {with(file("Niv\xc3\xa9/x"), [](BuiltEntry& e) { e.flags = 0; }), "Niv\xc3\xa9/x",
       ZipEntryFlaw::None, ""},
      {with(file("Niv\xc3\xa9/y"), [](BuiltEntry& e) { e.flags = 0, e.madeBy = 20; }),
       "Niv\xe2\x94\x9c\xe2\x8c\x90/y", ZipEntryFlaw::None, ""},
      {with(file("Caf\x82/z"),
            [](BuiltEntry& e) {
              e.flags = 0, e.madeBy = 20;
              e.extra = unicodePathField("Caf\x82/z", "Caf\xc3\xa9/z");
            }),
       "Caf\xc3\xa9/z", ZipEntryFlaw::None, ""},
      {file("Bad\xc3/x"), "", ZipEntryFlaw::BadName, "has a name that is flagged UTF-8 but is not"},
      {with(file("B/Surf.map"), [](BuiltEntry& e) { e.flags |= 1; }), "B/Surf.map",
       ZipEntryFlaw::Encrypted, "is encrypted"},
      {with(file("B/Dugg.map"), [](BuiltEntry& e) { e.method = 14; }), "B/Dugg.map",
       ZipEntryFlaw::Method, "is compressed in a way this tool cannot read (method 14)"},
      {with(file("B/Cror.map"), [](BuiltEntry& e) { e.mode = 0120777; }), "B/Cror.map",
       ZipEntryFlaw::Link, "is a link, not a file"},
      {with(file("B/High.map"), [](BuiltEntry& e) { e.mode = 0020644; }), "B/High.map",
       ZipEntryFlaw::Device, "is a device, a FIFO or a socket, not a file"},
      // A link's mode means nothing where MS-DOS made the entry.
      {with(file("B/Erod.map"), [](BuiltEntry& e) { e.mode = 0120777, e.madeBy = 20; }),
       "B/Erod.map", ZipEntryFlaw::None, ""},
      {file("../Surf.map"), "../Surf.map", ZipEntryFlaw::OutsideName,
       "has a name that leads out of the zip's folder"},
      {file("C/../../x"), "C/../../x", ZipEntryFlaw::OutsideName, ""},
      {file("/etc/x"), "/etc/x", ZipEntryFlaw::OutsideName, ""},
      {file("C:x"), "C:x", ZipEntryFlaw::OutsideName, ""},
      {file("D/"), "D/", ZipEntryFlaw::FolderBytes, "is a folder's entry that holds bytes"},
      {file("E/", ""), "E/", ZipEntryFlaw::None, ""},
      {file("A/Surf.map"), "A/Surf.map", ZipEntryFlaw::Twice, "is in the zip twice"},
      {file("a/SURF.MAP"), "a/SURF.MAP", ZipEntryFlaw::Twin,
       "differs from A/Surf.map only in case, which Windows takes for one file"},
      {file("..x/y..", ""), "..x/y..", ZipEntryFlaw::None, ""},
  };
  BuiltZip zip;
  for (const Row& row : rows) zip.entries.push_back(row.entry);
  ZipEnd end;
  std::vector<ZipEntry> entries;
  std::string problem;
  ASSERT_TRUE(readArchive(buildZip(zip), end, entries, problem)) << problem;
  ASSERT_EQ(entries.size(), std::size(rows));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(rows[i].entry.name);
    if (rows[i].flaw != ZipEntryFlaw::BadName) {
      EXPECT_EQ(entries[i].name, rows[i].name);
    }
    EXPECT_EQ(entries[i].flaw, rows[i].flaw);
    if (!rows[i].text.empty()) {
      EXPECT_EQ(zipFlawText(entries[i]), rows[i].text);
    }
  }
}

// Entries that share bytes, as a bomb of overlapping entries does, or lie
// in the directory: both of a pair, and the one misplaced.
TEST(ReadZip, EntriesWhoseBytesOverlapOrLieInTheDirectory) {
  BuiltZip zip{{file("A/Surf.map", std::string(40, 'x')), file("A/Dugg.map"), file("A/Cror.map"),
                file("A/High.map")},
               "",
               "",
               false};
  zip.entries[1].offsetBy = -20;  // into the first entry's bytes
  zip.entries[3].offsetAt = 100000;
  ZipEnd end;
  std::vector<ZipEntry> entries;
  std::string problem;
  const std::string archive = buildZip(zip);
  // The last one's header far past: the directory itself still reads.
  ASSERT_TRUE(readArchive(archive, end, entries, problem)) << problem;
  EXPECT_EQ(entries[0].flaw, ZipEntryFlaw::Overlaps);
  EXPECT_EQ(entries[1].flaw, ZipEntryFlaw::Overlaps);
  EXPECT_EQ(entries[2].flaw, ZipEntryFlaw::None);
  EXPECT_EQ(entries[3].flaw, ZipEntryFlaw::Misplaced);
}

// Where an entry's bytes start, from its own header, and whether what came
// out of it is its own.
TEST(ReadZip, AnEntrysBytesAreFoundAndChecked) {
  BuiltZip zip{{file("A/Surf.map", "0123456789")}, "", "", false};
  const std::string archive = buildZip(zip);
  ZipEnd end;
  std::vector<ZipEntry> entries;
  std::string problem;
  ASSERT_TRUE(readArchive(archive, end, entries, problem));
  std::uint64_t start = 0;
  ASSERT_TRUE(zipDataStart(archive.substr(0, 30), entries[0], end, start, problem));
  EXPECT_EQ(start, 30u + 10);
  EXPECT_FALSE(zipDataStart(archive.substr(1, 30), entries[0], end, start, problem));
  EXPECT_EQ(problem, "its entry's header is missing or damaged");
  std::string longExtra = archive.substr(0, 30);
  longExtra[28] = '\x40';  // an extra field of 64 bytes: into the directory
  EXPECT_FALSE(zipDataStart(longExtra, entries[0], end, start, problem));
  EXPECT_EQ(problem, "its bytes reach into the zip's directory");

  struct Row {
    std::string bytes;
    bool more;
    std::string problem;
  };
  const std::string damaged =
      "its bytes in the zip are not as many as its entry says: the zip is damaged";
  const Row rows[] = {
      {"0123456789", false, ""},
      {"012345678", false, damaged},
      {"0123456789", true, damaged},
      {"0123456780", false, "its bytes in the zip do not match their CRC-32: the zip is damaged"},
  };
  for (const Row& row : rows) {
    problem.clear();
    EXPECT_EQ(zipBytesMatch(entries[0], row.bytes.size(), zlibCrc(row.bytes), row.more, problem),
              row.problem.empty());
    EXPECT_EQ(problem, row.problem);
  }
}

}  // namespace

namespace {

// A zip's layers stop at 1 GiB all told: a layer that would pass it is not
// unpacked, and its line says why.
TEST(ReadZip, AZipsLayersStopAtTheirBound) {
  ZipEntry entry;
  entry.name = "C/L9/Surf.map";
  entry.size = 100;
  std::string refusal;
  EXPECT_TRUE(zipLayerWithinBound(entry, (std::uint64_t{1} << 30) - 100, refusal));
  EXPECT_FALSE(zipLayerWithinBound(entry, (std::uint64_t{1} << 30) - 99, refusal));
  EXPECT_EQ(refusal,
            "the zip's layers unpack to more than 1 GiB, so Surf.map was not read, nor any layer "
            "after it");
  entry.size = (std::uint64_t{1} << 30) + 1;
  EXPECT_FALSE(zipLayerWithinBound(entry, 0, refusal));
}

}  // namespace
