// Writes the bundled sample map, examples/sample: a 40 x 40 cave made from a
// fixed seed, as a new map maker's first map should look. Open ground in one
// large cavern and a few hidden ones, rock bands of the four hardnesses
// around them (dirt, loose, hard, solid), water and lava pools, crystal, ore
// and recharge seams, crystals and ore on the floor, slug holes, a slope of
// heights, erosion around the lava and landslide marks in loose walls.
//
// Usage: make_sample_map <folder>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 40;
constexpr std::uint32_t kSeed = 20261217;

// One layer's first bytes, or a map of the cave's own, at column x, row y.
struct Grid {
  std::array<int, kSize * kSize> cells{};
  int& operator()(int x, int y) { return cells[static_cast<std::size_t>(y * kSize + x)]; }
  int operator()(int x, int y) const { return cells[static_cast<std::size_t>(y * kSize + x)]; }
};

// Terrain codes of Surf.map and cavern states of Dugg.map.
enum Surf {
  kGround = 0,
  kSolid = 1,
  kHard = 2,
  kLoose = 3,
  kDirt = 4,
  kLava = 6,
  kOreSeam = 8,
  kWater = 9,
  kCrystalSeam = 10,
  kRechargeSeam = 11
};
enum Dugg { kWall = 0, kOpen = 1, kHidden = 2, kSlugHole = 3, kHiddenSlugHole = 4 };

struct Cave {
  Grid surf{}, dugg{}, cror{}, high{}, erod{}, fall{};
  Grid region{};  // 0: rock; 1: the main cavern; 2 and up: hidden ones
  Grid depth{};   // a rock cell's distance to the nearest open cell
};

// std::mt19937 gives the same numbers everywhere; the mapping here is ours,
// as the standard's distributions differ from one library to the next.
struct Random {
  std::mt19937 engine{kSeed};
  int below(int n) { return static_cast<int>(engine() % static_cast<std::uint32_t>(n)); }
};

bool inside(int x, int y) {
  return x >= 0 && y >= 0 && x < kSize && y < kSize;
}

// Noise smoothed into caverns: a cell is open when most of its block is.
Grid carveCaverns(Random& random) {
  Grid open{};
  for (int y = 2; y < kSize - 2; ++y) {
    for (int x = 2; x < kSize - 2; ++x) open(x, y) = random.below(100) < 48 ? 1 : 0;
  }
  for (int round = 0; round < 5; ++round) {
    Grid next{};
    for (int y = 2; y < kSize - 2; ++y) {
      for (int x = 2; x < kSize - 2; ++x) {
        int count = 0;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) count += open(x + dx, y + dy);
        }
        next(x, y) = count >= 5 ? 1 : 0;
      }
    }
    open = next;
  }
  return open;
}

// The open cells reached from (x, y) through open cells, each once.
std::vector<std::pair<int, int>> floodFrom(const Grid& open, Grid& seen, int x, int y) {
  std::vector<std::pair<int, int>> cells{{x, y}};
  seen(x, y) = 1;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const auto [cx, cy] = cells[i];
    const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& step : steps) {
      const int nx = cx + step[0], ny = cy + step[1];
      if (inside(nx, ny) && open(nx, ny) != 0 && seen(nx, ny) == 0) {
        seen(nx, ny) = 1;
        cells.emplace_back(nx, ny);
      }
    }
  }
  return cells;
}

// The largest cavern is open; others of six cells or more are hidden; the
// rest is filled in.
void nameRegions(const Grid& open, Cave& cave) {
  Grid seen{};
  std::vector<std::vector<std::pair<int, int>>> caverns;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      if (open(x, y) != 0 && seen(x, y) == 0) caverns.push_back(floodFrom(open, seen, x, y));
    }
  }
  std::stable_sort(caverns.begin(), caverns.end(),
                   [](const auto& a, const auto& b) { return a.size() > b.size(); });
  for (std::size_t i = 0; i < caverns.size(); ++i) {
    if (i > 0 && caverns[i].size() < 6) break;
    for (const auto& [x, y] : caverns[i]) cave.region(x, y) = static_cast<int>(i) + 1;
  }
}

// Each rock cell's distance, in steps, to the nearest open cell.
void measureDepth(Cave& cave) {
  std::vector<std::pair<int, int>> queue;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      cave.depth(x, y) = cave.region(x, y) != 0 ? 0 : kSize * kSize;
      if (cave.region(x, y) != 0) queue.emplace_back(x, y);
    }
  }
  for (std::size_t i = 0; i < queue.size(); ++i) {
    const auto [x, y] = queue[i];
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const int nx = x + dx, ny = y + dy;
        if (!inside(nx, ny) || cave.depth(nx, ny) <= cave.depth(x, y) + 1) continue;
        cave.depth(nx, ny) = cave.depth(x, y) + 1;
        queue.emplace_back(nx, ny);
      }
    }
  }
}

// Rock gets harder with depth, the bands a little ragged; the map's edge is
// solid rock.
void layRock(Cave& cave, Random& random) {
  const int bands[] = {kGround, kDirt, kLoose, kHard, kHard, kSolid};
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      if (cave.region(x, y) != 0) {
        cave.surf(x, y) = kGround;
        cave.dugg(x, y) = cave.region(x, y) == 1 ? kOpen : kHidden;
        continue;
      }
      int depth = std::min(cave.depth(x, y) + (random.below(5) == 0 ? 1 : 0), 5);
      if (x < 1 || y < 1 || x >= kSize - 1 || y >= kSize - 1) depth = 5;
      cave.surf(x, y) = bands[depth];
      cave.dugg(x, y) = kWall;
    }
  }
}

// Seams run through the walls next to the caverns as short random walks.
void runSeams(Cave& cave, Random& random) {
  const struct {
    int surf;
    int count;
    int length;
  } seams[] = {{kCrystalSeam, 5, 6}, {kOreSeam, 4, 5}, {kRechargeSeam, 2, 3}};
  for (const auto& seam : seams) {
    for (int made = 0, tries = 0; made < seam.count && tries < 400; ++tries) {
      int x = 1 + random.below(kSize - 2), y = 1 + random.below(kSize - 2);
      if (cave.depth(x, y) < 1 || cave.depth(x, y) > 2) continue;
      ++made;
      for (int step = 0; step < seam.length; ++step) {
        if (cave.depth(x, y) >= 1 && cave.depth(x, y) <= 3) cave.surf(x, y) = seam.surf;
        const int direction = random.below(4);
        const int nx = x + (direction == 0) - (direction == 1);
        const int ny = y + (direction == 2) - (direction == 3);
        if (inside(nx, ny) && nx > 0 && ny > 0 && nx < kSize - 1 && ny < kSize - 1) {
          x = nx;
          y = ny;
        }
      }
    }
  }
}

// A pool of `surf` around an open cell of `region`, as far as the cavern goes.
void fillPool(Cave& cave, Random& random, int region, int surf, int radius) {
  std::vector<std::pair<int, int>> cells;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      if (cave.region(x, y) == region && cave.surf(x, y) == kGround) cells.emplace_back(x, y);
    }
  }
  if (cells.empty()) return;
  const auto [cx, cy] =
      cells[static_cast<std::size_t>(random.below(static_cast<int>(cells.size())))];
  for (const auto& [x, y] : cells) {
    if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius) cave.surf(x, y) = surf;
  }
}

// Erosion creeps from the lava: strongest beside it, fading two cells out;
// every lava cell spreads.
void erodeAroundLava(Cave& cave) {
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      if (cave.surf(x, y) == kLava) {
        cave.erod(x, y) = 1;
        continue;
      }
      if (cave.surf(x, y) != kGround || cave.region(x, y) == 0) continue;
      int nearest = 9;
      for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
          if (inside(x + dx, y + dy) && cave.surf(x + dx, y + dy) == kLava) {
            nearest = std::min(nearest, std::max(std::abs(dx), std::abs(dy)));
          }
        }
      }
      if (nearest == 1) cave.erod(x, y) = (x + y) % 2 == 0 ? 8 : 6;
      if (nearest == 2) cave.erod(x, y) = (x + y) % 2 == 0 ? 4 : 2;
    }
  }
}

// Crystals and ore on the floor, slug holes, landslides in loose walls.
void scatter(Cave& cave, Random& random) {
  const int crystals[] = {1, 5, 9, 13};
  const int ore[] = {2, 6, 10};
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const int roll = random.below(100);
      if (cave.surf(x, y) == kGround && cave.region(x, y) != 0 && cave.erod(x, y) == 0) {
        if (roll < 7) cave.cror(x, y) = crystals[random.below(4)];
        if (roll >= 7 && roll < 12) cave.cror(x, y) = ore[random.below(3)];
        if (roll == 99) cave.dugg(x, y) = cave.region(x, y) == 1 ? kSlugHole : kHiddenSlugHole;
      }
      if ((cave.surf(x, y) == kLoose || cave.surf(x, y) == kDirt) && cave.depth(x, y) == 1 &&
          roll < 5) {
        cave.fall(x, y) = 1;
      }
    }
  }
}

// A slope from the top left down to the bottom right, walls standing higher.
void raiseHeights(Cave& cave) {
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const int wall = cave.region(x, y) == 0 ? 4 + std::min(cave.depth(x, y), 4) : 0;
      const int pool = cave.surf(x, y) == kWater || cave.surf(x, y) == kLava ? -3 : 0;
      cave.high(x, y) = 24 - (x + y) / 4 + (x * 7 + y * 3) % 3 + wall + pool;
    }
  }
}

Cave makeCave() {
  Random random;
  Cave cave;
  nameRegions(carveCaverns(random), cave);
  measureDepth(cave);
  layRock(cave, random);
  runSeams(cave, random);
  fillPool(cave, random, 1, kWater, 2);
  fillPool(cave, random, 1, kLava, 2);
  fillPool(cave, random, 2, kWater, 1);
  fillPool(cave, random, 3, kLava, 1);
  erodeAroundLava(cave);
  scatter(cave, random);
  raiseHeights(cave);
  return cave;
}

std::vector<char> layerBytes(const Grid& grid) {
  std::vector<char> bytes(16, 0);
  bytes[8] = static_cast<char>(kSize);
  bytes[12] = static_cast<char>(kSize);
  for (const int value : grid.cells) {
    bytes.push_back(static_cast<char>(static_cast<std::uint8_t>(value)));
    bytes.push_back(0);
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_sample_map <folder>\n";
    return 2;
  }
  const Cave cave = makeCave();
  const std::pair<const char*, const Grid*> layers[] = {
      {"Surf.map", &cave.surf}, {"Dugg.map", &cave.dugg}, {"Cror.map", &cave.cror},
      {"High.map", &cave.high}, {"Erod.map", &cave.erod}, {"Fall.map", &cave.fall}};
  for (const auto& [name, grid] : layers) {
    const std::string path = std::string(argv[1]) + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::vector<char> bytes = layerBytes(*grid);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::cerr << "cannot write " << path << "\n";
      return 1;
    }
  }
  return 0;
}
