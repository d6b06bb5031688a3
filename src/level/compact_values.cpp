#include "level/compact_values.h"

#include <new>
#include <utility>

namespace {

std::unique_ptr<std::uint8_t[]> bytesFor(std::size_t count) {
  return std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[count]);
}

// Re-stores the first `held` values of a block at a larger width.
bool widen(ValueBlock& block, std::uint8_t width, std::size_t held) {
  std::unique_ptr<std::uint8_t[]> wider = bytesFor(kValueBlockSize * width);
  if (!wider) return false;
  for (std::size_t i = 0; i < held; ++i) {
    storeValue(wider.get() + i * width, width, valueIn(block, i));
  }
  block.bytes = std::move(wider);
  block.width = width;
  return true;
}

// A new last block, the list of blocks doubled when it is full.
bool addBlock(CompactValues& values) {
  if (values.blockCount == values.blockRoom) {
    const std::size_t room = values.blockRoom == 0 ? 16 : 2 * values.blockRoom;
    std::unique_ptr<ValueBlock[]> blocks(new (std::nothrow) ValueBlock[room]);
    if (!blocks) return false;
    for (std::size_t i = 0; i < values.blockCount; ++i) blocks[i] = std::move(values.blocks[i]);
    values.blocks = std::move(blocks);
    values.blockRoom = room;
  }
  ValueBlock& block = values.blocks[values.blockCount];
  block.bytes = bytesFor(kValueBlockSize);  // room for a whole block at 1 byte a value
  if (!block.bytes) return false;
  block.width = 1;
  ++values.blockCount;
  return true;
}

}  // namespace

void appendValueSlow(CompactValues& values, std::int32_t value) {
  if (values.outOfMemory) return;
  const std::size_t slot = values.count % kValueBlockSize;
  if (slot == 0 && !addBlock(values)) {
    values.outOfMemory = true;
    return;
  }
  ValueBlock& block = values.blocks[values.blockCount - 1];
  const std::uint8_t width = widthFor(value);
  if (width > block.width && !widen(block, width, slot)) {
    values.outOfMemory = true;
    return;
  }
  storeValue(block.bytes.get() + slot * block.width, block.width, value);
  ++values.count;
}
