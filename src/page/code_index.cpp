#include "page/code_index.h"

CodeIndex indexCodes(const CompactValues& values) {
  std::vector<std::size_t> directCounts(kDirectCodes, 0);
  // The smallest other codes seen so far; the largest goes when a smaller
  // one comes, so memory stays bounded however many codes there are. Since
  // the largest kept only ever falls, a code that goes never comes back and
  // every kept count is whole.
  std::map<std::int32_t, std::size_t> others;
  CodeIndex index;
  for (std::size_t i = 0; i < values.count; ++i) {
    const std::int32_t code = valueAt(values, i);
    if (code >= 0 && code < kDirectCodes) {
      ++directCounts[static_cast<std::size_t>(code)];
      continue;
    }
    if (const auto found = others.find(code); found != others.end()) {
      ++found->second;
      continue;
    }
    if (others.size() == kMaxLegendCodes) {
      index.more = true;
      if (code > others.rbegin()->first) continue;
      others.erase(std::prev(others.end()));
    }
    others.emplace(code, 1);
  }
  std::map<std::int32_t, std::size_t> all = others;
  for (std::int32_t code = 0; code < kDirectCodes; ++code) {
    if (directCounts[static_cast<std::size_t>(code)] > 0) {
      all[code] = directCounts[static_cast<std::size_t>(code)];
    }
  }
  index.directIndex.assign(kDirectCodes, kOtherCodeIndex);
  for (const auto& [code, count] : all) {
    if (index.legend.size() == kMaxLegendCodes) {
      index.more = true;
      break;
    }
    const auto at = static_cast<std::uint8_t>(index.legend.size());
    index.legend.push_back({code, count});
    if (code >= 0 && code < kDirectCodes) {
      index.directIndex[static_cast<std::size_t>(code)] = at;
    } else {
      index.otherIndex.emplace(code, at);
    }
  }
  return index;
}
