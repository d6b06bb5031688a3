// The fuzzer's input format, shared by the target and the seed maker; see
// fuzz_conversion.cpp for the layout.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/memory_run.h"

// Turns fuzz bytes into a map folder and back, both through one six-byte header; input shorter
// than that header gives a folder with no layer set.
constexpr std::size_t kFuzzHeaderSize = 6;
constexpr std::size_t kFuzzMaxLayerSize = 4112;

inline MemoryFolder folderFromFuzzInput(const std::uint8_t* data, std::size_t size) {
  MemoryFolder folder;
  if (size < kFuzzHeaderSize) return folder;
  const std::uint8_t flags = data[0];
  // The modulo keeps the size within 0 to 4112: bytes 0x11, 0x10 make 4113, which wraps to 0.
  const std::size_t common = (data[3] | std::size_t{data[4]} << 8) % (kFuzzMaxLayerSize + 1);
  const std::uint8_t* payload = data + kFuzzHeaderSize;
  const std::size_t payloadSize = size - kFuzzHeaderSize;
  std::size_t next = 0;
  for (std::size_t i = 0; i < kLayerCount; ++i) {
    if ((flags & (1u << i)) == 0) continue;
    std::size_t length = common;
    if ((flags & 0x80) != 0 && i == data[5] % kLayerCount) {
      // A common size of 0 can only grow, as 0 - 1 would wrap to a huge length.
      length = (data[5] & 0x40) != 0 || common == 0 ? common + 1 : common - 1;
    }
    std::vector<std::uint8_t> bytes(length, 0);
    for (std::size_t b = 0; b < length && next < payloadSize; ++b) bytes[b] = payload[next++];
    // Set after the payload is copied, so these bytes win over it.
    if (i == 0 && (flags & 0x40) != 0) {
      if (length > 8) bytes[8] = data[1];
      if (length > 12) bytes[12] = data[2];
    }
    folder[i] = std::move(bytes);
  }
  return folder;
}

// The inverse, for seeds: layers of equal size, headers as they are.
inline std::vector<std::uint8_t> fuzzInputFromFolder(const MemoryFolder& folder) {
  std::vector<std::uint8_t> input(kFuzzHeaderSize, 0);
  std::size_t common = 0;
  for (std::size_t i = 0; i < kLayerCount; ++i) {
    if (!folder[i]) continue;
    input[0] = static_cast<std::uint8_t>(input[0] | (1u << i));
    // The last layer present sets the size for all, so sizes must be equal and at most 4112 to
    // decode unchanged.
    common = folder[i]->size();
  }
  input[3] = static_cast<std::uint8_t>(common & 0xff);
  input[4] = static_cast<std::uint8_t>(common >> 8);
  for (const auto& layer : folder) {
    if (layer) input.insert(input.end(), layer->begin(), layer->end());
  }
  return input;
}
