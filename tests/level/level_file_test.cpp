/*
 * Feeds level-file text to readLevelFile and compares the outcome: the error message, or the
 * warnings and the values of grids and lists. A table of files covers accepted forms and refusals,
 * and separate tests cover skipped sections, a limit on the rows kept and lines far longer than
 * one read. The last two tests bring in the converter: runInMemory turns the pattern's layers into
 * level text, which must read back as expectedPatternLevel works it out, and without a warning
 * when optional layers are absent.
 */
#include "level/level_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "kit/memory_run.h"
#include "kit/pattern_expectations.h"
#include "page/level_summary.h"
#include "text/stream_bytes.h"

namespace {

using namespace testing_support;

// Unpacks a grid into one vector for each row. The values lie in one flat sequence, so cell c of
// row r is at rowStart + c. The length is asked for row by row because a grid need not be
// rectangular: ManyOddRowsAndEmptyListLines has five rows of 2 numbers and one of 1.
std::vector<std::vector<int>> rowsOf(const LevelGrid& grid) {
  std::vector<std::vector<int>> rows;
  for (std::size_t r = 0; r < rowCount(grid); ++r) {
    // Added before its cells, so that a row without numbers still shows up, as an empty vector.
    rows.emplace_back();
    for (std::size_t c = 0; c < rowLength(grid, r); ++c) {
      rows.back().push_back(valueAt(grid.values, rowStart(grid, r) + c));
    }
  }
  return rows;
}

std::vector<std::pair<int, int>> entriesOf(const EventList& list) {
  std::vector<std::pair<int, int>> entries;
  for (std::size_t i = 0; i < entryCount(list); ++i) {
    entries.push_back({valueAt(list.columns, i), valueAt(list.rows, i)});
  }
  return entries;
}

// The other sections of a map of 1 row and 2 columns. The height grid is one larger each way, so
// it has 2 rows of 3. A tiles section that fits can be added without a warning, so a warning in a
// case built on this comes from what that case adds. A change to the counts here changes the
// warnings those cases must expect.
const std::string kNoOtherSections =
    "info{\nrowcount:1\ncolcount:2\n}\nheight{\n0,0,0,\n0,0,0,\n}\nresources{\ncrystals:\n1,0,\n"
    "ore:\n0,1,\n}\nlandslidefrequency{\n20:\n}\nlavaspread{\n60:1,0/\n}\n";

// One file and the outcome it must have. When error is set, warnings and tiles are not looked at,
// so such rows of the table leave them empty.
struct Case {
  const char* name;
  std::string text;
  std::string error;                  // the whole message; empty when the file reads
  std::vector<std::string> warnings;  // when it reads
  std::vector<std::vector<int>> tiles;
};

// GoogleTest finds this overload through the type of its argument and prints a case by its name
// instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

// The warnings for a file with a tiles section alone, in the order they must come, since the two
// vectors are compared element by element.
const std::string kNoSections[] = {
    "there is no info section: without rowcount and colcount nothing is checked against the map's "
    "size",
    "there is no height section: the picture shows no heights",
    "there is no resources section: the picture shows no crystals or ore",
    "there is no landslidefrequency section: the picture marks no landslide cells",
    "there is no lavaspread section: the picture marks no lava-spread cells"};

// A list line of 400 KB of entries, then `tail`: longer than the reader ever
// holds of a list line at once.
std::string longListFile(const std::string& tail) {
  std::string entries;
  for (int i = 0; i < 100000; ++i) entries += "1,2/";
  return "tiles{\n}\nlandslidefrequency{\n20:" + entries + tail + "\n}\n";
}

const Case kCases[] = {
    {"TilesAlone",
     "tiles{\r\n1,2,\r\n}\r\n",
     "",
     std::vector<std::string>(std::begin(kNoSections), std::end(kNoSections)),
     {{1, 2}}},
    {"LineFeedsAndAnyOrder", kNoOtherSections + "tiles{\n1,-2,\n}\n", "", {}, {{1, -2}}},
    {"NoFinalLineEndAndNoLastComma", kNoOtherSections + "tiles{\n1,2\n}", "", {}, {{1, 2}}},
    {"SurplusRow",
     kNoOtherSections + "tiles{\n1,2,\n3,4,\n}\n",
     "",
     {"tiles: 2 rows, where rowcount says 1; the picture shows the tiles there are"},
     {{1, 2}, {3, 4}}},
    {"PartialRow",
     kNoOtherSections + "tiles{\n1,\n}\n",
     "",
     {"tiles: row 0 has 1 number, where colcount says 2; the picture shows the tiles there are"},
     {{1}}},
    // What the converter writes without Cror.map and Fall.map reads without a warning.
    {"TheConvertersFormOfAbsentLayers",
     "info{\nrowcount:1\ncolcount:1\n}\ntiles{\n1,\n}\nheight{\n0,0,\n0,0,\n}\n"
     "resources{\ncrystals:\n}\nlandslidefrequency{\n\n}\nlavaspread{\n60:\n}\n",
     "",
     {},
     {{1}}},
    {"ACrystalsGridWithoutOreAndAnEmptyListLine",
     "info{\nrowcount:1\ncolcount:1\n}\ntiles{\n1,\n}\nheight{\n0,0,\n0,0,\n}\n"
     "resources{\ncrystals:\n1,\n}\nlandslidefrequency{\n20:0,0/\n\n}\nlavaspread{\n60:\n}\n",
     "",
     {"resources has no ore: grid: the picture shows no ore",
      "landslidefrequency: line 18 is empty, so it names no cells"},
     {{1}}},
    {"Empty", "", "t.txt: line 1: expected a level file, found an empty file.", {}, {}},
    {"Binary", "tiles{\n1,\x01\n}\n", "t.txt: line 2: expected text, found byte 0x01.", {}, {}},
    {"HighByte", "tiles{\n\xff\n}\n", "t.txt: line 2: expected text, found byte 0xff.", {}, {}},
    {"LoneCarriageReturn",
     "tiles{\r1,\r\n}\r\n",
     "t.txt: line 1: expected text, found a carriage return without a line feed.",
     {},
     {}},
    {"NoTiles",
     "info{\nrowcount:8\n}\n",
     "t.txt: line 4: expected a \"tiles{\" section, found none in the file.",
     {},
     {}},
    {"Unclosed",
     "tiles{\n1,\n",
     "t.txt: line 3: expected \"}\" closing the tiles section of line 1, found the end of the "
     "file.",
     {},
     {}},
    {"NotANumber",
     "tiles{\n1,x2,\n}\n",
     "t.txt: line 2: expected a number from -2147483648 to 2147483647, found \"x2\".",
     {},
     {}},
    {"TooBig",
     "tiles{\n99999999999,\n}\n",
     "t.txt: line 2: expected a number from -2147483648 to 2147483647, found \"99999999999\".",
     {},
     {}},
    {"BlankBetweenNumbers",
     "tiles{\n1, 2,\n}\n",
     "t.txt: line 2: expected a number from -2147483648 to 2147483647, found \" 2\".",
     {},
     {}},
    {"NotAHeader",
     "hello\n",
     "t.txt: line 1: expected a section header such as \"tiles{\", found \"hello\".",
     {},
     {}},
    {"TwoTiles",
     "tiles{\n}\ntiles{\n}\n",
     "t.txt: line 3: expected one tiles section, found a second one.",
     {},
     {}},
    {"GridBeforeItsLabel",
     "tiles{\n}\nresources{\n1,\n}\n",
     "t.txt: line 4: expected \"crystals:\" or \"ore:\", found \"1,\".",
     {},
     {}},
    {"EntryWithoutSlash",
     "tiles{\n}\nlavaspread{\n60:1,0\n}\n",
     "t.txt: line 4: expected \"/\" after an entry, found the end of the line.",
     {},
     {}},
    {"ListWithoutFrequency",
     "tiles{\n}\nlavaspread{\n1,0/\n}\n",
     "t.txt: line 4: expected \":\" after the frequency, found \",\".",
     {},
     {}},
    // Faults far into a long list line read as they would at its start.
    {"ARowThatIsNoNumberDeepInALongList",
     longListFile("5,x/1,2/"),
     "t.txt: line 4: expected a row number, found \"x\".",
     {},
     {}},
    {"ABinaryByteDeepInALongList",
     longListFile("5,6/\x01,2/"),
     "t.txt: line 4: expected text, found byte 0x01.",
     {},
     {}},
    {"ALongListWithoutItsLastSlash",
     longListFile("5,6"),
     "t.txt: line 4: expected \"/\" after an entry, found the end of the line.",
     {},
     {}},
    {"ALongListLineWithNoSlashToCutAt",
     "tiles{\n}\nlandslidefrequency{\n20:" + std::string(std::size_t{1} << 20, '1') + "\n}\n",
     "t.txt: line 4: expected a column number, found \"11111111111111111111111111111111...\".",
     {},
     {}},
    {"RowcountNotANumber",
     "info{\nrowcount:eight\n}\ntiles{\n}\n",
     "t.txt: line 2: expected a number after rowcount:, found \"eight\".",
     {},
     {}},
    {"RowcountWithTextAfterIt",
     "info{\nrowcount:8 rows\n}\ntiles{\n}\n",
     "t.txt: line 2: expected a number after rowcount:, found \"8 rows\".",
     {},
     {}},
    // The bounds of a number: ten digits and both ends of 32 bits read, one
    // more does not, and a sign alone is no number.
    {"TenDigitsAndBothEndsOf32Bits",
     kNoOtherSections + "tiles{\n2147483647,-2147483648,0000000001,\n}\n",
     "",
     {"tiles: row 0 has 3 numbers, where colcount says 2; the picture shows the tiles there are"},
     {{2147483647, -2147483647 - 1, 1}}},
    {"JustPast32Bits",
     "tiles{\n2147483648,\n}\n",
     "t.txt: line 2: expected a number from -2147483648 to 2147483647, found \"2147483648\".",
     {},
     {}},
    {"ElevenDigits",
     "tiles{\n00000000001,\n}\n",
     "t.txt: line 2: expected a number from -2147483648 to 2147483647, found \"00000000001\".",
     {},
     {}},
    {"ALoneMinus",
     "tiles{\n1,-,\n}\n",
     "t.txt: line 2: expected a number from -2147483648 to 2147483647, found \"-\".",
     {},
     {}},
    {"Delete", "tiles{\n1,\x7f\n}\n", "t.txt: line 2: expected text, found byte 0x7f.", {}, {}},
    {"BlankLinesBetweenSections",
     "\r\n\r\n" + kNoOtherSections + "\n\ntiles{\n1,2,\n}\n\n",
     "",
     {},
     {{1, 2}}},
    // Notepad's byte order mark is read past, with a warning.
    {"AByteOrderMark",
     "\xef\xbb\xbf" + kNoOtherSections + "tiles{\n1,2,\n}\n",
     "",
     {"the file starts with a UTF-8 byte order mark, as Notepad saves one: it was passed over, and "
      "the picture is as without it"},
     {{1, 2}}},
    {"AByteOrderMarkAlone",
     "\xef\xbb\xbf",
     "t.txt: line 1: expected a \"tiles{\" section, found none in the file.",
     {},
     {}},
    {"AByteOrderMarkAfterTheStart",
     "tiles{\n\xef\xbb\xbf\n}\n",
     "t.txt: line 2: expected text, found byte 0xef.",
     {},
     {}},
    {"ColcountAloneMissing",
     "info{\nrowcount:1\n}\ntiles{\n1,\n}\nheight{\n0,0,\n0,0,\n}\nresources{\ncrystals:\n1,\nore:"
     "\n1,\n}\n"
     "landslidefrequency{\n20:\n}\nlavaspread{\n60:\n}\n",
     "",
     {"the info section gives no colcount: rows are not measured"},
     {{1}}},
    // Counts at the ends of 32 bits give true sums and true numbers.
    {"CountsAtTheEndsOf32Bits",
     "info{\nrowcount:2147483647\ncolcount:-2147483648\n}\ntiles{\n1,\n}\nheight{\n0,\n}\n"
     "resources{\ncrystals:\nore:\n}\nlandslidefrequency{\n20:\n}\nlavaspread{\n60:\n}\n",
     "",
     {"tiles: 1 row, where rowcount says 2147483647; the picture shows the tiles there are",
      "tiles: row 0 has 1 number, where colcount says -2147483648; the picture shows the tiles "
      "there are",
      "height: 1 row, where rowcount + 1 says 2147483648; cells without a height show none",
      "height: row 0 has 1 number, where colcount + 1 says -2147483647; cells without a height "
      "show none",
      "crystals: 0 rows, where rowcount says 2147483647; cells without a count show none",
      "ore: 0 rows, where rowcount says 2147483647; cells without a count show none"},
     {{1}}},
    // However many rows or list lines are odd, a few are named and the rest counted.
    {"ManyOddRowsAndEmptyListLines",
     "info{\nrowcount:6\ncolcount:1\n}\ntiles{\n1,2,\n1,2,\n1,2,\n1,2,\n1,2,\n1,\n}\n"
     "height{\n0,0,\n0,0,\n0,0,\n0,0,\n0,0,\n0,0,\n0,0,\n}\nresources{\ncrystals:\n0,\n0,\n0,\n0,"
     "\n0,\n0,\n"
     "ore:\n0,\n0,\n0,\n0,\n0,\n0,\n}\nlandslidefrequency{\n\n\n\n\n\n}\nlavaspread{\n60:\n}\n",
     "",
     {"tiles: row 0 has 2 numbers, where colcount says 1; the picture shows the tiles there are",
      "tiles: row 1 has 2 numbers, where colcount says 1; the picture shows the tiles there are",
      "tiles: row 2 has 2 numbers, where colcount says 1; the picture shows the tiles there are",
      "tiles: 2 more rows have another length",
      "landslidefrequency: line 39 is empty, so it names no cells",
      "landslidefrequency: line 40 is empty, so it names no cells",
      "landslidefrequency: line 41 is empty, so it names no cells",
      "landslidefrequency: 2 more lines are empty"},
     {{1, 2}, {1, 2}, {1, 2}, {1, 2}, {1, 2}, {1}}},
};

// The table's tests register as Rows/ReadLevelFile, apart from the plain tests of ReadLevelFile
// further down, which do not use this fixture.
class ReadLevelFile : public ::testing::TestWithParam<Case> {};

TEST_P(ReadLevelFile, GivesTheExactOutcome) {
  const Case& c = GetParam();
  std::istringstream in(c.text);
  LevelFile level;
  LevelReadError error;
  const bool read = readLevelFile(streamSource(in), level, error);
  // A case with an error must be refused, and the message must match whole, with its line number
  // and quoted text. What level holds after a refusal is left unchecked.
  if (!c.error.empty()) {
    ASSERT_FALSE(read);
    EXPECT_EQ(describeReadError("t.txt", error), c.error);
    return;
  }
  // ASSERT ends the test on a refusal, so warnings and tiles are compared only after a successful
  // read.
  ASSERT_TRUE(read) << describeReadError("t.txt", error);
  EXPECT_EQ(level.warnings, c.warnings);
  EXPECT_EQ(rowsOf(level.tiles), c.tiles);
}

INSTANTIATE_TEST_SUITE_P(Rows, ReadLevelFile, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param) {
                           // GoogleTest needs names that are unique and made of letters, digits
                           // and underscores, or it stops at registration. A row then shows up as
                           // Rows/ReadLevelFile.GivesTheExactOutcome/SurplusRow.
                           return param.param.name;
                         });

// Checks the counts, the other grids and the lists, which the table does not compare. The body of
// mystery fits no grid or list and has a blank line in it, so the read succeeds only if everything
// up to the closing brace is passed over.
TEST(ReadLevelFile, PassesOverOtherSectionsAndReadsEveryPart) {
  std::istringstream in(kNoOtherSections + "tiles{\n1,2,\n}\nmystery{\nabc def\n\n}\nminers{\n}\n");
  LevelFile level;
  LevelReadError error;
  ASSERT_TRUE(readLevelFile(streamSource(in), level, error));
  EXPECT_EQ(level.rowcount, 1);
  EXPECT_EQ(level.colcount, 2);
  EXPECT_EQ(rowsOf(level.height), (std::vector<std::vector<int>>{{0, 0, 0}, {0, 0, 0}}));
  EXPECT_EQ(rowsOf(level.crystals), (std::vector<std::vector<int>>{{1, 0}}));
  EXPECT_EQ(rowsOf(level.ore), (std::vector<std::vector<int>>{{0, 1}}));
  ASSERT_EQ(level.landslides.frequencies.count, 1u);
  EXPECT_EQ(valueAt(level.landslides.frequencies, 0), 20);
  EXPECT_EQ(entriesOf(level.landslides).size(), 0u);
  EXPECT_EQ(valueAt(level.lavaSpread.frequencies, 0), 60);
  EXPECT_EQ(entriesOf(level.lavaSpread), (std::vector<std::pair<int, int>>{{1, 0}}));
}

// Rows kept: 2 of each grid, 3 of the height grid, and the list entries on
// them; the rest is counted, not kept, and the warnings say so. A row past
// the grid is not read at all, so even one that is no number passes.
TEST(ReadLevelFile, KeepsTheRowsAskedForAndCountsTheRest) {
  std::istringstream in(
      "info{\nrowcount:2\ncolcount:2\n}\ntiles{\n1,2,\n3,4,\n5,6,\nnot a row\n}\n"
      "height{\n0,0,0,\n1,1,1,\n2,2,2,\n3,3,3,\n}\nresources{\ncrystals:\n1,0,\n0,1,\n9,9,\n"
      "ore:\n0,1,\n1,0,\n}\nlandslidefrequency{\n20:0,0/1,1/0,2/2,0/-1,0/\n}\n"
      "lavaspread{\n60:1,0/5,5/0,1/\n}\n");
  LevelFile level;
  LevelReadError error;
  ASSERT_TRUE(readLevelFile(streamSource(in), level, error, 2))
      << error.expected << " " << error.found;
  EXPECT_EQ(rowsOf(level.tiles), (std::vector<std::vector<int>>{{1, 2}, {3, 4}}));
  // The row 5,6 and the one that is no number.
  EXPECT_EQ(level.tiles.rowsPassedOver, 2u);
  EXPECT_EQ(rowsOf(level.height), (std::vector<std::vector<int>>{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}));
  EXPECT_EQ(level.height.rowsPassedOver, 1u);
  EXPECT_EQ(level.crystals.rowsPassedOver, 1u);
  EXPECT_EQ(level.ore.rowsPassedOver, 0u);
  // An entry is a column, then a row. 0,0 and 1,1 lie on the 2 by 2 grid; 0,2 is past its last
  // row, 2,0 past its last column and -1,0 before its first, so three are passed over.
  EXPECT_EQ(entriesOf(level.landslides), (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}}));
  EXPECT_EQ(level.landslides.entriesPassedOver, 3u);
  // Kept and passed-over entries together: 2 + 3.
  EXPECT_EQ(entriesInFile(level.landslides), 5u);
  // Two rows past the rows kept, the rest of the line is past them too, as a
  // converter writes it: counted, not read.
  EXPECT_EQ(entriesOf(level.lavaSpread), (std::vector<std::pair<int, int>>{{1, 0}}));
  // 5,5 ends the reading, so 0,1 is counted although it would lie on the grid. In a converter's
  // file nothing is lost that way: it walks the cells row by row and a landslide cell lists
  // neighbours at most one row away, so an entry in row 5 comes from row 4 or later, and what
  // follows reaches back no further than row 3, still past the 2 rows kept.
  EXPECT_EQ(level.lavaSpread.entriesPassedOver, 2u);
  // The row counts add what was kept to what was passed over: 2 + 2 for tiles, 3 + 1 for height, 2
  // + 1 for crystals. The 2 rows of ore fit, so they bring no warning, and neither do the list
  // entries passed over.
  const std::vector<std::string> expected = {
      "tiles: 4 rows, where rowcount says 2; the picture shows the tiles there are",
      "tiles: the picture shows its first 2 rows, the map's grid; the 2 after them hold cells "
      "past it",
      "height: 4 rows, where rowcount + 1 says 3; cells without a height show none",
      "height: the picture shows its first 3 rows, the map's grid; the 1 after them hold cells "
      "past it",
      "crystals: 3 rows, where rowcount says 2; cells without a count show none",
      "crystals: the picture shows its first 2 rows, the map's grid; the 1 after them hold cells "
      "past it"};
  EXPECT_EQ(level.warnings, expected);
  // The summary counts the 5 entries of the file, not the 2 that were kept.
  EXPECT_EQ(summarizeLevel(level).landslides, 5u);
}

// A stream that can only be read forward, as a pipe is: it has no length to
// size a long line by.
struct ForwardOnly : std::streambuf {
  explicit ForwardOnly(const std::string& all) : text(all) {}
  // Called when the current chunk is used up: 2,500 bytes would come as 1,000, 1,000 and 500, and
  // then as end of file. seekoff and seekpos are not overridden, so those of std::streambuf report
  // failure, and that is what makes the stream forward-only.
  int_type underflow() override {
    if (at == text.size()) return traits_type::eof();
    // Hand out a few bytes at a time, so that reads come back short.
    const std::size_t n = std::min<std::size_t>(1000, text.size() - at);
    setg(text.data() + at, text.data() + at, text.data() + at + n);
    at += n;
    // Since at has already moved on, text[at - n] is the first character of the new chunk, which
    // underflow must return without consuming it. to_int_type keeps a byte of 0xff from passing
    // for end of file.
    return traits_type::to_int_type(text[at - n]);
  }
  // A copy of its own, because the pointers given to setg lead into it; it must not change while
  // the stream is being read.
  std::string text;
  std::size_t at = 0;
};

// Lines many times longer than a read, with lines around them: every value and
// entry reads back, from a file-like stream and from a forward-only one.
TEST(ReadLevelFile, LinesLongerThanAReadArriveWhole) {
  std::string row;
  std::vector<int> rowValues;
  for (int i = 0; i < 100000; ++i) {
    // The values climb from -1000 to 999 and start over, 50 times in all, which makes a line of
    // about 439 KB. Negative and positive numbers of one to four digits put the commas at uneven
    // distances.
    rowValues.push_back(i % 2000 - 1000);
    row += std::to_string(rowValues.back()) + ",";
  }
  std::string list = "20:";
  std::vector<std::pair<int, int>> entries;
  for (int i = 0; i < 60000; ++i) {
    // Rows climb to 59,999 and columns wrap at 128. No row limit is passed to readLevelFile below,
    // so every entry must be kept.
    entries.emplace_back(i % 128, i);
    list += std::to_string(i % 128) + "," + std::to_string(i) + "/";
  }
  // The long row stands between the rows 1 and 2, and a short list line follows the long one, so
  // text lost or left over at the edge of a long line would show in its neighbours.
  const std::string text = "tiles{\r\n1,\r\n" + row + "\r\n2,\r\n}\r\nlandslidefrequency{\r\n" +
                           list + "\r\n20:5,6/\r\n}\r\n";
  // Both streams are made anew in each turn and hold the same text; only the chosen one is read.
  for (const bool seekable : {true, false}) {
    std::istringstream file(text);
    ForwardOnly pipe(text);
    std::istream forward(&pipe);
    LevelFile level;
    LevelReadError error;
    ASSERT_TRUE(readLevelFile(streamSource(seekable ? static_cast<std::istream&>(file) : forward),
                              level, error))
        << error.line << " " << error.expected << " " << error.found;
    const std::vector<std::vector<int>> rows = rowsOf(level.tiles);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], std::vector<int>{1});
    EXPECT_EQ(rows[1], rowValues);
    EXPECT_EQ(rows[2], std::vector<int>{2});
    // The second list line adds to the same list, so its entry must follow the 60,000 of the
    // first.
    entries.emplace_back(5, 6);
    EXPECT_EQ(entriesOf(level.landslides), entries);
    // Taken off again, so that the next turn starts from the long line's entries alone.
    entries.pop_back();
  }
}

// The test pattern, converted and read back, holds what its layers and the
// mapping tables say.
TEST(ReadLevelFile, TheConvertedSampleHoldsWhatItsLayersSay) {
  // The input answers the prompt at the end of a completed run.
  const MemoryRun run = runInMemory(patternFolder(), "x\n");
  // Checked first, because a run that ends in another way leaves run.level as it was, here empty,
  // and the read below would then fail for a reason that hides the real one.
  ASSERT_EQ(run.end, RunEnd::Completed);
  std::istringstream in(run.level);
  LevelFile level;
  LevelReadError error;
  ASSERT_TRUE(readLevelFile(streamSource(in), level, error)) << describeReadError("pattern", error);
  // Neither the conversion nor the level reader takes part in working this out, so mistakes in the
  // two cannot cancel each other unseen.
  const ExpectedLevel e = expectedPatternLevel();
  EXPECT_EQ(level.rowcount, e.side);
  EXPECT_EQ(level.colcount, e.side);
  EXPECT_EQ(rowsOf(level.tiles), e.tiles);
  // One row and one column more than the tiles, so side + 1 each way.
  EXPECT_EQ(rowsOf(level.height), e.heights);
  EXPECT_EQ(rowsOf(level.crystals), e.crystals);
  EXPECT_EQ(rowsOf(level.ore), e.ore);
  // The order counts too: cells row by row, and for each the neighbours right, left, above and
  // below. A cell at column 3, row 2 gives 4,2 then 2,2 then 3,1 then 3,3.
  EXPECT_EQ(entriesOf(level.landslides), e.landslides);
  EXPECT_EQ(entriesOf(level.lavaSpread), e.lavaSpread);
  EXPECT_EQ(valueAt(level.landslides.frequencies, 0), 20);
  EXPECT_EQ(valueAt(level.lavaSpread.frequencies, 0), 60);
  // No warnings also means that the grids have the sizes rowcount and colcount call for.
  EXPECT_EQ(level.warnings, std::vector<std::string>{});
}

}  // namespace

namespace {

// Every file the converter writes, from every mix of present and absent
// optional layers, reads and draws without a warning: the absent layers are
// no fault of the file's.
TEST(ConvertedLevels, ReadWithoutAWarningWhateverLayersWereThere) {
  // The position in this array is the layer's bit in mask. Surf.map and Dugg.map are not in it, so
  // they stay in every mix.
  const LayerId optional[] = {LayerId::Cror, LayerId::High, LayerId::Erod, LayerId::Fall};
  // Each of the 16 masks is one mix, and a set bit means an absent layer: 0 keeps all four, while
  // 5, bits 0 and 2, takes away Cror.map and Erod.map.
  for (unsigned mask = 0; mask < 16; ++mask) {
    // Read anew for each mix, since the loop below empties slots of it.
    MemoryFolder folder = testing_support::patternFolder();
    std::string absent;
    for (unsigned i = 0; i < 4; ++i) {
      if ((mask & (1u << i)) == 0) continue;
      slot(folder, optional[i]).reset();
      // Gathered for the failure message, which could not tell the mixes apart without it.
      absent += " " + layerFileName(optional[i]);
    }
    const MemoryRun run = runInMemory(folder, "x\n");
    std::istringstream in(run.level);
    LevelFile level;
    LevelReadError error;
    // This catches a run that did not complete as well: it leaves run.level empty, and an empty
    // file is refused.
    ASSERT_TRUE(readLevelFile(streamSource(in), level, error)) << describeReadError("level", error);
    EXPECT_EQ(summarizeLevel(level).warnings, std::vector<std::string>{}) << "without" << absent;
  }
}

}  // namespace
