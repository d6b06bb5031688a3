// What the test pattern must become, worked out here from its layer
// files and the conversion's mapping tables, written out again apart from
// the converter: every grid of the level file, both lists, and the totals.
#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "kit/map_builder.h"

namespace testing_support {

// The pattern's layer files, as they lie in tests/fixtures/pattern.
inline MemoryFolder patternFolder() {
  return readMapFolder(MAP2LEVELDATA_PATTERN_DIR);
}

// The tile rules: terrain, cavern state and erosion to a code.
inline int expectedTile(int surf, int dugg, int erod) {
  const std::map<int, int> eroded = {{0, 1}, {2, 10}, {4, 9}, {6, 8}, {8, 7}};
  const int open = eroded.count(erod) ? eroded.at(erod) : 1;
  switch (surf) {
    case 0:
    case 4:
    case 5: {
      const int wall = surf == 0 ? 38 : 26;
      const int byDugg[] = {wall, open, open + 100, 12, 112};
      return dugg >= 0 && dugg <= 4 ? byDugg[dugg] : 1;
    }
    case 1: return 38;
    case 2: return 34;
    case 3: return 30;
    case 6: return dugg == 2 ? 106 : 6;
    case 8: return 46;
    case 9: return dugg == 2 ? 111 : 11;
    case 10: return 42;
    case 11: return 50;
    default: return 1;
  }
}

// Crystals and ore of a resource code: odd codes crystals, even codes ore.
inline std::pair<int, int> expectedResources(int code) {
  const int crystals[] = {0, 1, 0, 1, 0, 3, 0, 3, 0, 5, 0, 5, 0, 11, 0, 11, 0, 11, 0, 11, 0};
  const int ore[] = {0, 0, 1, 0, 1, 0, 3, 0, 3, 0, 5, 0, 5, 0, 11, 0, 11, 0, 25, 0, 25};
  if (code < 0 || code > 20) return {0, 0};
  return {crystals[static_cast<std::size_t>(code)], ore[static_cast<std::size_t>(code)]};
}

struct ExpectedLevel {
  int width = 0, height = 0, side = 0;
  std::vector<std::vector<int>> tiles, heights, crystals, ore;  // whole grids, margins included
  std::vector<std::pair<int, int>> landslides, lavaSpread;      // entries in file order
  std::int64_t crystalTotal = 0, oreTotal = 0;
};

inline ExpectedLevel expectedPatternLevel() {
  const MemoryFolder folder = patternFolder();
  auto cell = [&](LayerId id, int k) {
    const Bytes& bytes = *folder[static_cast<std::size_t>(id)];
    return bytes[16 + 2 * static_cast<std::size_t>(k)] +
           256 * bytes[17 + 2 * static_cast<std::size_t>(k)];
  };
  ExpectedLevel e;
  const Bytes& surf = *folder[0];
  e.width = surf[8];
  e.height = surf[12];
  e.side = expectedSide(e.width, e.height);
  const int first = static_cast<std::int8_t>(cell(LayerId::High, 0) & 0xff);
  const auto n = [](int v) { return static_cast<std::size_t>(v); };
  e.tiles.assign(n(e.side), std::vector<int>(n(e.side), 38));
  e.crystals.assign(n(e.side), std::vector<int>(n(e.side), 0));
  e.ore.assign(n(e.side), std::vector<int>(n(e.side), 0));
  e.heights.assign(n(e.side + 1), std::vector<int>(n(e.side + 1), 0));
  int last = 0;
  for (int y = 0; y < e.height; ++y) {
    for (int x = 0; x < e.width; ++x) {
      const int k = y * e.width + x;
      e.tiles[n(y)][n(x)] = expectedTile(cell(LayerId::Surf, k), cell(LayerId::Dugg, k),
                                         cell(LayerId::Erod, k) & 0xff);
      const auto [c, o] = expectedResources(cell(LayerId::Cror, k) & 0xff);
      e.crystals[n(y)][n(x)] = c;
      e.ore[n(y)][n(x)] = o;
      e.crystalTotal += c;
      e.oreTotal += o;
      last = (static_cast<std::int8_t>(cell(LayerId::High, k) & 0xff) - first) * 40;
      e.heights[n(y)][n(x)] = last;
    }
    for (int x = e.width; x <= e.side; ++x) e.heights[n(y)][n(x)] = last;  // the row's last height
  }
  for (int y = e.height; y <= e.side; ++y) e.heights[n(y)].assign(n(e.side + 1), last);
  for (int k = 0; k < e.width * e.height; ++k) {
    const int x = k % e.width, y = k / e.width;
    if ((cell(LayerId::Fall, k) & 0xff) != 0) {
      for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, -1}, {0, 1}})
        e.landslides.push_back({x + dx, y + dy});
    }
    if ((cell(LayerId::Erod, k) & 0xff) != 0) e.lavaSpread.push_back({x, y});
  }
  return e;
}

}  // namespace testing_support
