#include "convert/needs_look.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "kit/look_maps.h"
#include "kit/map_builder.h"
#include "kit/memory_run.h"
#include "run/conversion_driver.h"
#include "run/run_line.h"
#include "text/exit_word.h"
#include "text/stream_bytes.h"

namespace {

std::int64_t lookCount(const NeedsLook& looks, LookKind kind) {
  return looks.kinds[static_cast<std::size_t>(kind)];
}

using namespace testing_support;

NeedsLook looksOf(const LookCase& c) {
  const MemoryFolder folder = lookFolder(c);
  std::string level;
  std::ostringstream console;
  std::istringstream input;
  RunIo io{memoryLayerReader(folder), memoryFileOpener(level), streamSink(&console),
           [&console, &input] { promptAndWait(console, input); }};
  io.waitAtEnd = false;
  const RunReport run = runConversion(io);
  EXPECT_EQ(run.end, RunEnd::Completed);
  return run.needsLook;
}

class NeedsLookOfAMap : public ::testing::TestWithParam<LookCase> {};

TEST_P(NeedsLookOfAMap, CountsAndListsWhatTheConversionGuessed) {
  const LookCase& c = GetParam();
  const NeedsLook looks = looksOf(c);
  for (std::size_t k = 0; k < kLookKinds; ++k) {
    const auto kind = static_cast<LookKind>(k);
    const auto expected = c.kinds.count(kind) != 0 ? c.kinds.at(kind) : 0;
    EXPECT_EQ(lookCount(looks, kind), expected) << lookKindName(kind);
    EXPECT_EQ(lookKindName(kind), kLookKindNames[k]);
  }
  EXPECT_EQ(looks.cells, c.cells);
  EXPECT_EQ(needsLookText(looks), c.line);
  std::vector<std::vector<std::int64_t>> listed;
  for (const LookCell& cell : listedLooks(looks)) {
    listed.push_back({cell.column, cell.row, static_cast<std::int64_t>(cell.kind)});
  }
  EXPECT_EQ(listed, c.listed);
}

INSTANTIATE_TEST_SUITE_P(Rows, NeedsLookOfAMap, ::testing::ValuesIn(lookCases()),
                         [](const ::testing::TestParamInfo<LookCase>& param) {
                           return param.param.name;
                         });

// The panel's fix for each kind is the guide's own, from its table: what
// the page says, then how to fix it ("`Dugg.map` 2" there is "Dugg.map 2").
TEST(NeedsLook, EachKindsFixIsTheGuidesOwn) {
  std::ifstream guide(MAP2LEVELDATA_GUIDE);
  ASSERT_TRUE(guide.good());
  std::map<std::string, std::string> fixes;
  for (std::string line; std::getline(guide, line);) {
    std::vector<std::string> cells;
    std::istringstream row(line);
    for (std::string cell; std::getline(row, cell, '|');) cells.push_back(cell);
    if (line.rfind("| ", 0) != 0 || cells.size() < 5) continue;
    const auto trimmed = [](std::string text) {
      text.erase(std::remove(text.begin(), text.end(), '`'), text.end());
      return text.substr(1, text.size() - 2);
    };
    fixes[trimmed(cells[1])] = trimmed(cells[4]);
  }
  for (std::size_t k = 0; k < kLookKinds; ++k) {
    const LookWords words = lookWords(static_cast<LookKind>(k));
    ASSERT_EQ(fixes.count(std::string(words.said)), 1u) << words.said;
    std::string fix = fixes[std::string(words.said)];
    fix[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(fix[0])));
    EXPECT_EQ(std::string(words.fix), fix + ".") << words.said;
  }
}

// A crafted map with more such cells than are listed: the counts stay exact.
TEST(NeedsLook, CountsEveryCellButListsAFew) {
  LookCase c{"Many", 100, {{LayerId::Surf, std::vector<int>(1000, 7)}}, {}, 0, {}, {}};
  const NeedsLook looks = looksOf(c);
  EXPECT_EQ(lookCount(looks, LookKind::Tile), 1000);
  EXPECT_EQ(looks.cells, 1000);
  const std::vector<LookCell> listed = listedLooks(looks);
  ASSERT_EQ(listed.size(), kMostLookCellsListed);
  EXPECT_EQ(listed.back().column, 99);
  EXPECT_EQ(listed.back().row, 4);
}

// Kinds found in later passes come first when their cells come first: the
// list is the first 500 cells in reading order, however the passes found
// them. A map of 2 rows of 100 cells, every cell an unknown tile, and a
// resource code at the last cell of all and at the first.
TEST(NeedsLook, ListsTheFirstCellsInReadingOrderWithAllTheirKinds) {
  NeedsLook looks;
  for (std::int64_t cell = 1; cell <= 600; ++cell) noteLook(looks, cell, 100, LookKind::Tile);
  noteLook(looks, 600, 100, LookKind::Resource);  // past the list: its cell is not listed
  noteLook(looks, 1, 100, LookKind::Resource);
  noteLookAt(looks, 0, 0, 0, LookKind::Outside);
  const std::vector<LookCell> listed = listedLooks(looks);
  ASSERT_EQ(listed.size(), kMostLookCellsListed + 2);  // 500 cells, the first with 3 kinds
  EXPECT_EQ(listed[0].kind, LookKind::Tile);
  EXPECT_EQ(listed[1].kind, LookKind::Resource);
  EXPECT_EQ(listed[2].kind, LookKind::Outside);
  EXPECT_EQ(listed[3].column, 1);
  EXPECT_EQ(listed.back().column, 99);
  EXPECT_EQ(listed.back().row, 4);
  EXPECT_EQ(looks.cells, 600);
}

// A cell earlier than every listed one, found last, takes the last one's place.
TEST(NeedsLook, AnEarlierCellFoundLateTakesTheLastPlace) {
  NeedsLook looks;
  for (std::int64_t cell = 101; cell <= 700; ++cell) noteLook(looks, cell, 100, LookKind::Tile);
  noteLook(looks, 50, 100, LookKind::Outside);
  const std::vector<LookCell> listed = listedLooks(looks);
  ASSERT_EQ(listed.size(), kMostLookCellsListed);
  EXPECT_EQ(listed[0].column, 49);
  EXPECT_EQ(listed[0].row, 0);
  EXPECT_EQ(listed[0].kind, LookKind::Outside);
  EXPECT_EQ(listed.back().column, 98);  // cell 599: the 500th from 50 and 101 on
  EXPECT_EQ(listed.back().row, 5);
}

}  // namespace
