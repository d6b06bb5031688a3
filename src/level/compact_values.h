// A long run of integers held in as few bytes as each stretch of them needs:
// 1, 2 or 4 bytes a value, chosen block by block. A level file's grids are
// mostly small numbers, so this keeps millions of cells in a few MB. Memory
// is taken without exceptions: when none is left, `outOfMemory` says so and
// later values are dropped, for the reader to refuse the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

constexpr std::size_t kValueBlockSize = 4096;

struct ValueBlock {
  std::uint8_t width = 1;  // bytes a value: 1, 2 or 4
  // kValueBlockSize values, little-endian two's complement, `width` bytes each
  std::unique_ptr<std::uint8_t[]> bytes;
};

struct CompactValues {
  // Every block but the last holds kValueBlockSize values.
  std::unique_ptr<ValueBlock[]> blocks;
  std::size_t blockCount = 0;
  std::size_t blockRoom = 0;  // blocks there is room for
  std::size_t count = 0;
  bool outOfMemory = false;
};

// Starts a block, or widens the last one, and then appends.
void appendValueSlow(CompactValues& values, std::int32_t value);

// The fewest bytes that hold `value`.
inline std::uint8_t widthFor(std::int32_t value) {
  if (value >= -128 && value <= 127) return 1;
  if (value >= -32768 && value <= 32767) return 2;
  return 4;
}

// Writes `value` in `width` bytes at `at`.
inline void storeValue(std::uint8_t* at, std::uint8_t width, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (std::uint8_t i = 0; i < width; ++i) at[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

inline void appendValue(CompactValues& values, std::int32_t value) {
  const std::size_t slot = values.count % kValueBlockSize;
  if (slot != 0) {
    ValueBlock& block = values.blocks[values.blockCount - 1];
    if (widthFor(value) <= block.width) {
      storeValue(block.bytes.get() + slot * block.width, block.width, value);
      ++values.count;
      return;
    }
  }
  appendValueSlow(values, value);
}

// The value in `slot` of one block.
inline std::int32_t valueIn(const ValueBlock& block, std::size_t slot) {
  const std::uint8_t* p = block.bytes.get() + slot * block.width;
  switch (block.width) {
    case 1: return static_cast<std::int8_t>(p[0]);
    case 2: return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | p[1] << 8));
    default:
      return static_cast<std::int32_t>(
          static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
          static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
  }
}

inline std::int32_t valueAt(const CompactValues& values, std::size_t index) {
  return valueIn(values.blocks[index / kValueBlockSize], index % kValueBlockSize);
}
