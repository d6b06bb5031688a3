// The benchmark's map sets, made from a fixed seed: all six layers with
// realistic values (terrain 0 to 11, cavern state 0 to 4, resource codes 0 to
// 20, any height byte, erosion 0 to 8, about 5 % landslide marks).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace bench_maps {

// xorshift64*: fast, and the same maps on every machine.
struct Random {
  std::uint64_t state;
  std::uint32_t below(std::uint32_t bound) {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return static_cast<std::uint32_t>((state * 0x2545F4914F6CDD1DULL) >> 32) % bound;
  }
};

inline std::uint8_t cellValue(std::size_t layer, Random& random) {
  switch (layer) {
    case 0: return static_cast<std::uint8_t>(random.below(12));   // terrain
    case 1: return static_cast<std::uint8_t>(random.below(5));    // cavern state
    case 2: return static_cast<std::uint8_t>(random.below(21));   // resource code
    case 3: return static_cast<std::uint8_t>(random.below(256));  // height: any byte
    case 4: return static_cast<std::uint8_t>(random.below(9));    // erosion
    default: return random.below(100) < 5 ? 1 : 0;                // 5 % landslide marks
  }
}

// The bytes of layer `layer` (in load order) of a map with these header bytes.
inline std::vector<std::uint8_t> layerBytes(std::size_t layer, std::uint8_t width,
                                            std::uint8_t height, std::size_t cells) {
  Random random{0x9E3779B97F4A7C15ULL + layer};
  std::vector<std::uint8_t> bytes(16, 0);  // the header, then the cells
  bytes[8] = width;
  bytes[12] = height;
  bytes.resize(16 + 2 * cells, 0);
  for (std::size_t c = 0; c < cells; ++c) bytes[16 + 2 * c] = cellValue(layer, random);
  return bytes;
}

}  // namespace bench_maps
