#include "level/compact_values.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Small values, then wider ones, over several blocks: every value reads back
// as it was, whatever width its block ended up with and however it got there.
TEST(CompactValues, EveryValueReadsBackAcrossWidthsAndBlocks) {
  std::vector<std::int32_t> put;
  for (std::size_t i = 0; i < 3 * kValueBlockSize + 7; ++i) {
    std::int32_t v = static_cast<std::int32_t>(i % 200) - 100;
    if (i == 100) v = -300;                              // widens block 0 to 2 bytes
    if (i == 2000) v = 100000;                           // and then to 4
    if (i == kValueBlockSize + 4000) v = -30000;         // widens block 1 to 2 bytes
    if (i == 2 * kValueBlockSize + 4095) v = INT32_MIN;  // widens block 2 to 4 bytes at its end
    if (i == 3 * kValueBlockSize + 1) v = INT32_MAX;
    put.push_back(v);
  }
  CompactValues values;
  for (std::int32_t v : put) appendValue(values, v);
  ASSERT_EQ(values.count, put.size());
  for (std::size_t i = 0; i < put.size(); ++i) ASSERT_EQ(valueAt(values, i), put[i]) << i;
  EXPECT_EQ(values.blocks[0].width, 4);
  EXPECT_EQ(values.blocks[1].width, 2);
  EXPECT_EQ(values.blocks[2].width, 4);
}

}  // namespace
