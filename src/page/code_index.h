// The tile codes of a level and each one's index in the page's legend: the
// 255 smallest codes, ascending, with their counts; any further code is
// drawn as "other". The codes the converter writes (0 to 511) are counted
// and looked up in arrays, because that happens once a cell over millions
// of cells; any other code goes through a map of at most 256 entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "level/compact_values.h"

constexpr std::size_t kMaxLegendCodes = 255;
constexpr std::uint8_t kOtherCodeIndex = 255;  // the index of every code past the legend
constexpr std::int32_t kDirectCodes = 512;

struct CodeCount {
  std::int32_t code = 0;
  std::size_t count = 0;
};

struct CodeIndex {
  std::vector<CodeCount> legend;                    // ascending, at most kMaxLegendCodes
  std::vector<std::uint8_t> directIndex;            // by code, for codes below kDirectCodes
  std::map<std::int32_t, std::uint8_t> otherIndex;  // the legend's other codes
  bool more = false;                                // codes past the legend were drawn as other
};

// Counts every code in `values`.
CodeIndex indexCodes(const CompactValues& values);

inline std::uint8_t indexOfCode(const CodeIndex& index, std::int32_t code) {
  if (code >= 0 && code < kDirectCodes) return index.directIndex[static_cast<std::size_t>(code)];
  const auto found = index.otherIndex.find(code);
  return found == index.otherIndex.end() ? kOtherCodeIndex : found->second;
}
