#include "level/compact_values.h"

namespace {

// Re-stores the first `held` values of a block at a larger width.
void widen(ValueBlock& block, std::uint8_t width, std::size_t held) {
  std::vector<std::uint8_t> wider(kValueBlockSize * width);
  for (std::size_t i = 0; i < held; ++i) {
    storeValue(wider.data() + i * width, width, valueIn(block, i));
  }
  block.bytes = std::move(wider);
  block.width = width;
}

}  // namespace

void appendValueSlow(CompactValues& values, std::int32_t value) {
  const std::size_t slot = values.count % kValueBlockSize;
  if (slot == 0) {
    values.blocks.emplace_back();
    values.blocks.back().bytes.resize(kValueBlockSize);  // room for a whole block at 1 byte a value
  }
  ValueBlock& block = values.blocks.back();
  const std::uint8_t width = widthFor(value);
  if (width > block.width) widen(block, width, slot);
  storeValue(block.bytes.data() + slot * block.width, block.width, value);
  ++values.count;
}
