#include "convert/needs_look.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "kit/look_maps.h"
#include "kit/map_builder.h"
#include "kit/memory_run.h"
#include "run/conversion_driver.h"
#include "run/run_line.h"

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
  RunIo io{memoryLayerReader(folder), memoryFileOpener(level), &console, &input};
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
  for (const LookCell& cell : looks.listed) {
    listed.push_back({cell.column, cell.row, static_cast<std::int64_t>(cell.kind)});
  }
  EXPECT_EQ(listed, c.listed);
}

INSTANTIATE_TEST_SUITE_P(Rows, NeedsLookOfAMap, ::testing::ValuesIn(lookCases()),
                         [](const ::testing::TestParamInfo<LookCase>& param) {
                           return param.param.name;
                         });

// A crafted map with more such cells than are listed: the counts stay exact.
TEST(NeedsLook, CountsEveryCellButListsAFew) {
  LookCase c{"Many", 100, {{LayerId::Surf, std::vector<int>(1000, 7)}}, {}, 0, {}, {}};
  const NeedsLook looks = looksOf(c);
  EXPECT_EQ(lookCount(looks, LookKind::Tile), 1000);
  EXPECT_EQ(looks.cells, 1000);
  ASSERT_EQ(looks.listed.size(), kMostLookCellsListed);
  EXPECT_EQ(looks.listed.back().column, 99);
  EXPECT_EQ(looks.listed.back().row, 4);
}

}  // namespace
