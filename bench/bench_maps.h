// The benchmark's map sets, made from a fixed seed: all six layers with
// realistic values (terrain 0 to 11, cavern state 0 to 4, resource codes 0 to
// 20, any height byte, erosion 0 to 8, about 5 % landslide marks), either
// cell by cell at random, the hardest case for every pass and for deflate,
// or laid out as a map maker's map is: rock around a few caverns, a pool of
// water and one of lava, an ore seam, rolling heights. A made map's level
// file deflates to about a tenth, a random one's to a third.
#pragma once

#include <array>
#include <cmath>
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

// The caverns of a made map: circles, the first holding water, the second
// lava, the rest open or hidden ground.
struct Cavern {
  int x, y, radius;
};

inline std::vector<Cavern> cavernsOf(int width, int height, std::uint64_t seed) {
  Random random{0x9E3779B97F4A7C15ULL ^ (seed * 0xD1B54A32D192ED03ULL)};
  std::vector<Cavern> caverns;
  for (int i = 0; i < 9; ++i) {
    caverns.push_back({static_cast<int>(random.below(static_cast<std::uint32_t>(width))),
                       static_cast<int>(random.below(static_cast<std::uint32_t>(height))),
                       4 + static_cast<int>(random.below(10))});
  }
  return caverns;
}

// Which cavern holds (x, y), or -1; `ring` is set when the cell is rock
// within two cells of a cavern's edge.
inline int cavernAt(const std::vector<Cavern>& caverns, int x, int y, bool& ring) {
  ring = false;
  for (std::size_t i = 0; i < caverns.size(); ++i) {
    const int dx = x - caverns[i].x, dy = y - caverns[i].y, r = caverns[i].radius;
    if (dx * dx + dy * dy <= r * r) return static_cast<int>(i);
    if (dx * dx + dy * dy <= (r + 2) * (r + 2)) ring = true;
  }
  return -1;
}

inline std::uint8_t madeValue(std::size_t layer, int cavern, bool ring, int x, int y,
                              Random& random) {
  switch (layer) {
    case 0:  // terrain: ground, water, lava in caverns; hard rock around them; an ore seam
      if (cavern == 0) return 9;
      if (cavern == 1) return 6;
      if (cavern >= 0) return 0;
      if (ring) return 2;
      return x % 41 == 7 && y % 3 != 0 ? 8 : 1;
    case 1: return cavern < 0 ? 0 : (cavern % 3 == 2 ? 2 : 1);  // cavern state
    case 2:                                                     // a few crystals in the caverns
      return static_cast<std::uint8_t>(cavern >= 2 && random.below(40) == 0 ? 1 + random.below(5)
                                                                            : 0);
    case 3:  // rolling heights
      return static_cast<std::uint8_t>(64 + 20 * std::sin(x * 0.1) * std::cos(y * 0.13));
    case 4: return cavern == 1 || (ring && cavern < 0 && random.below(8) == 0) ? 3 : 0;
    default: return cavern >= 2 && random.below(100) == 0 ? 1 : 0;  // landslides
  }
}

// The bytes of layer `layer` of a made map; `seed` makes each map its own.
inline std::vector<std::uint8_t> madeLayerBytes(std::size_t layer, std::uint8_t width,
                                                std::uint8_t height, std::uint64_t seed) {
  const std::vector<Cavern> caverns = cavernsOf(width, height, seed);
  Random random{0x2545F4914F6CDD1DULL + seed * 7 + layer};
  std::vector<std::uint8_t> bytes(16, 0);
  bytes[8] = width;
  bytes[12] = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      bool ring = false;
      const int cavern = cavernAt(caverns, x, y, ring);
      bytes.push_back(madeValue(layer, cavern, ring, x, y, random));
      bytes.push_back(0);
    }
  }
  return bytes;
}

}  // namespace bench_maps
