#include "level/compact_values.h"

namespace {

std::uint8_t widthFor(std::int32_t value) {
  if (value >= -128 && value <= 127) return 1;
  if (value >= -32768 && value <= 32767) return 2;
  return 4;
}

void store(std::vector<std::uint8_t>& bytes, std::uint8_t width, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (std::uint8_t i = 0; i < width; ++i)
    bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

// Re-stores a block's values at a larger width.
void widen(ValueBlock& block, std::uint8_t width, std::size_t firstIndex,
           const CompactValues& all) {
  std::vector<std::uint8_t> wider;
  wider.reserve(kValueBlockSize * width);
  const std::size_t held = block.bytes.size() / block.width;
  for (std::size_t i = 0; i < held; ++i) store(wider, width, valueAt(all, firstIndex + i));
  block.bytes = std::move(wider);
  block.width = width;
}

}  // namespace

void appendValue(CompactValues& values, std::int32_t value) {
  if (values.count % kValueBlockSize == 0) {
    values.blocks.emplace_back();
    values.blocks.back().bytes.reserve(kValueBlockSize);
  }
  ValueBlock& block = values.blocks.back();
  const std::uint8_t width = widthFor(value);
  if (width > block.width)
    widen(block, width, values.count - values.count % kValueBlockSize, values);
  store(block.bytes, block.width, value);
  ++values.count;
}
