#include "text/unicode.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/json_value.h"
#include "text/line_fit.h"
#include "text/printable_text.h"
#include "zip/zip_names.h"

namespace {

// The Unicode Character Database the build made its tables from, read here
// on its own: each row of a file, its fields split at ";" and trimmed.
std::vector<std::vector<std::string>> rowsOf(const std::string& file) {
  std::ifstream in(std::string(MAP2LEVELDATA_UNICODE_DIR) + "/" + file);
  EXPECT_TRUE(in.good()) << file;
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(in, line);) {
    line = line.substr(0, line.find('#'));
    if (line.find(';') == std::string::npos) continue;
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, ';');) {
      const std::size_t start = field.find_first_not_of(' ');
      const std::size_t end = field.find_last_not_of(' ');
      fields.push_back(start == std::string::npos ? "" : field.substr(start, end - start + 1));
    }
    rows.push_back(fields);
  }
  return rows;
}

std::uint32_t hex(const std::string& text) {
  return static_cast<std::uint32_t>(std::stoul(text, nullptr, 16));
}

std::string utf8(std::uint32_t c) {
  std::string out;
  testing_support::json_detail::appendUtf8(out, c);
  return out;
}

// Whether two folders' names are one folder in a zip unpacked anywhere.
bool zipTwins(const std::string& a, const std::string& b) {
  const std::vector<std::string> named = safeEntryNames({a + "/x", b + "/x"});
  return named[1] != b + "/x";
}

// Every simple folding the database gives, each end of every range of
// them included: the code point folds so, and a folder named by it is the
// twin of one named by its folding in a zip.
TEST(Unicode, EveryCaseFoldingOfTheDatabase) {
  int rows = 0;
  for (const auto& row : rowsOf("CaseFolding.txt")) {
    if (row.size() < 3 || (row[1] != "C" && row[1] != "S")) continue;
    const std::uint32_t from = hex(row[0]), to = hex(row[2]);
    EXPECT_EQ(simpleFold(from), to) << row[0];
    EXPECT_TRUE(zipTwins("Map" + utf8(from), "Map" + utf8(to))) << row[0];
    ++rows;
  }
  EXPECT_GT(rows, 1400);
}

TEST(Unicode, EveryUpperCasingAndCanonicalDecompositionOfTheDatabase) {
  int uppers = 0, decompositions = 0;
  for (const auto& row : rowsOf("UnicodeData.txt")) {
    if (row.size() < 13) continue;
    const std::uint32_t code = hex(row[0]);
    if (!row[12].empty()) {
      EXPECT_EQ(simpleUpper(code), hex(row[12])) << row[0];
      EXPECT_TRUE(zipTwins(utf8(code), utf8(hex(row[12])))) << row[0];
      ++uppers;
    }
    if (!row[5].empty() && row[5][0] != '<') {
      std::istringstream parts(row[5]);
      std::string whole;
      for (std::string part; parts >> part;) whole += utf8(hex(part));
      EXPECT_EQ(decomposed(utf8(code), simpleFold), decomposed(whole, simpleFold)) << row[0];
      ++decompositions;
    }
  }
  EXPECT_GT(uppers, 1400);
  EXPECT_GT(decompositions, 2000);
}

// Each end of every wide range, and every mark: the columns a terminal
// gives. A mark takes none, wide or not, as a terminal draws it over the
// character before.
TEST(Unicode, TheColumnsOfWideCharactersAndMarks) {
  std::set<std::uint32_t> marks;
  for (const auto& row : rowsOf("UnicodeData.txt")) {
    if (row.size() > 2 && (row[2] == "Mn" || row[2] == "Me" || row[2] == "Cf")) {
      marks.insert(hex(row[0]));
      EXPECT_EQ(columnWidth(hex(row[0])), 0u) << row[0];
    }
  }
  for (const auto& row : rowsOf("EastAsianWidth.txt")) {
    if (row.size() < 2 || (row[1] != "W" && row[1] != "F")) continue;
    const std::size_t dots = row[0].find("..");
    for (const std::uint32_t end :
         {hex(row[0].substr(0, dots)),
          hex(dots == std::string::npos ? row[0] : row[0].substr(dots + 2))}) {
      EXPECT_EQ(columnWidth(end), marks.count(end) > 0 ? 0u : 2u) << row[0];
    }
  }
  EXPECT_EQ(columnWidth('e'), 1u);
  EXPECT_EQ(columnWidth(0xe9), 1u);
}

// Every code point of the collation table whose first weight is an ASCII
// letter's sorts with that letter, the table's last ones included.
TEST(Unicode, EveryLatinLetterSortsWithTheLetterOfItsFirstWeight) {
  std::map<std::string, std::uint32_t> letterOfWeight;
  std::vector<std::pair<std::uint32_t, std::string>> firstWeights;
  for (const auto& row : rowsOf("allkeys.txt")) {
    if (row.size() < 2 || row[0].find(' ') != std::string::npos || row[1].size() < 7) continue;
    const std::uint32_t code = hex(row[0]);
    const std::string weight = row[1].substr(2, 4);  // "[.20B3.0020.0002]..."
    if (code >= 'a' && code <= 'z') letterOfWeight[weight] = code;
    firstWeights.emplace_back(code, weight);
  }
  int letters = 0;
  for (const auto& [code, weight] : firstWeights) {
    const auto found = letterOfWeight.find(weight);
    EXPECT_EQ(baseLetter(code), found == letterOfWeight.end() ? 0u : found->second) << code;
    letters += found != letterOfWeight.end() && code >= 0x80 ? 1 : 0;
  }
  EXPECT_GT(letters, 1700);
}

TEST(Unicode, EveryBidirectionalControlIsEscapedOnTheConsole) {
  int controls = 0;
  for (const auto& row : rowsOf("PropList.txt")) {
    if (row.size() < 2 || row[1] != "Bidi_Control") continue;
    const std::size_t dots = row[0].find("..");
    const std::uint32_t first = hex(row[0].substr(0, dots));
    const std::uint32_t last = dots == std::string::npos ? first : hex(row[0].substr(dots + 2));
    for (std::uint32_t c = first; c <= last; ++c) {
      EXPECT_TRUE(isBidiControl(c)) << c;
      EXPECT_EQ(printableText("a" + utf8(c) + "b").find(utf8(c)), std::string::npos) << c;
      ++controls;
    }
  }
  EXPECT_EQ(controls, 12);  // U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069
}

}  // namespace
