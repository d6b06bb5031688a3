// Writes map folders for comparing the WebAssembly module with the native
// program: the sets the native end-to-end suite converts, the bundled sample
// and test pattern, and random sets of every shape the fuzzer's seeds cover
// (sizes 1 to 127, absent layers, surplus and short layers, half cells,
// layers of unequal size, refused headers), from a fixed seed.
//
// Usage: write_test_sets <out folder> <sample folder> <random sets> <seed>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "kit/map_builder.h"
#include "kit/negative_size_example.h"
#include "kit/pattern_expectations.h"
#include "kit/solid_rock_map.h"
#include "kit/worked_example.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

bool writeFolder(const fs::path& folder, const MemoryFolder& layers) {
  fs::create_directories(folder);
  for (std::size_t i = 0; i < kLayerCount; ++i) {
    if (!layers[i]) continue;
    std::ofstream out(folder / layerFileName(static_cast<LayerId>(i)), std::ios::binary);
    out.write(reinterpret_cast<const char*>(layers[i]->data()),
              static_cast<std::streamsize>(layers[i]->size()));
    if (!out) return false;
  }
  return true;
}

// The end-to-end suite's sets, each as its layers.
std::vector<std::pair<std::string, MemoryFolder>> suiteSets(const fs::path& sample) {
  std::vector<std::pair<std::string, MemoryFolder>> sets = {
      {"sample", readMapFolder(sample)},
      {"pattern", patternFolder()},
      {"worked-example", workedExampleFolder()},
      {"required-only", workedExampleRequiredOnly()},
      {"solid-rock", solidRockFolder(5, 3)},
      {"negative-width", negativeSizeFolder(253, 2, true)},
      {"negative-height", negativeSizeFolder(3, 254, false)},
  };
  MemoryFolder noSurf = workedExampleFolder();
  slot(noSurf, LayerId::Surf).reset();
  MemoryFolder mismatch = workedExampleFolder();
  slot(mismatch, LayerId::Cror).reset();
  slot(mismatch, LayerId::High) = makeLayer(3, 2, {1, 2, 3, 4, 5, 6, 7});
  MemoryFolder shortSurf;
  slot(shortSurf, LayerId::Surf) = Bytes(12, 1);
  slot(shortSurf, LayerId::Dugg) = Bytes(12, 1);
  MemoryFolder empty;
  slot(empty, LayerId::Surf) = Bytes();
  slot(empty, LayerId::Dugg) = Bytes();
  MemoryFolder zeroWidth = workedExampleFolder();
  for (auto& layer : zeroWidth) (*layer)[8] = 0;
  MemoryFolder noCror = workedExampleFolder();
  slot(noCror, LayerId::Cror).reset();
  sets.insert(sets.end(), {{"surf-missing", noSurf},
                           {"size-mismatch", mismatch},
                           {"short-surf", shortSurf},
                           {"empty-surf", empty},
                           {"zero-width", zeroWidth},
                           {"cror-missing", noCror},
                           {"nothing", MemoryFolder{}}});
  return sets;
}

struct Shape {
  int width = 1;
  int height = 1;
  std::size_t cells = 1;  // cells each layer holds
  bool halfCell = false;  // one byte more: half a cell
};

Bytes randomLayer(std::mt19937& random, const Shape& shape, int range) {
  std::vector<int> cells(shape.cells);
  std::uniform_int_distribution<int> value(-range, range);
  for (int& cell : cells) cell = value(random) & 0xffff;
  Bytes layer = makeLayer(static_cast<std::uint8_t>(shape.width),
                          static_cast<std::uint8_t>(shape.height), cells);
  if (shape.halfCell) layer.push_back(static_cast<std::uint8_t>(random()));
  return layer;
}

// The sizes of one random set: mostly as the header says, else surplus,
// short, or with half a cell; now and then a header the run refuses.
Shape randomShape(std::mt19937& random, int kind) {
  std::uniform_int_distribution<int> size(1, 127);
  Shape shape{size(random), size(random)};
  const auto exact = static_cast<std::size_t>(shape.width * shape.height);
  switch (kind) {
    case 1: shape.cells = exact + 1 + random() % 300; break;  // surplus
    case 2: shape.cells = random() % exact; break;            // short
    case 3:
      shape.cells = exact;
      shape.halfCell = true;
      break;  // half a cell
    case 4:
      shape.width = 0;
      shape.cells = random() % 20;
      break;                                                              // zero width
    case 5: shape.width = 128 + static_cast<int>(random() % 128); break;  // negative
    default: shape.cells = exact; break;
  }
  if (kind == 5) shape.cells = random() % 200;
  return shape;
}

// A random set: its shape, which layers are there, and maybe one layer of
// another size than the rest.
MemoryFolder randomSet(std::mt19937& random, int index) {
  const int kind = index % 9 < 6 ? index % 9 % 4 : 4 + index % 9 - 6;
  Shape shape = randomShape(random, kind == 6 ? 0 : kind);
  MemoryFolder folder;
  const int ranges[kLayerCount] = {130, 3, 40, 300, 12, 12};
  for (std::size_t i = 0; i < kLayerCount; ++i) {
    // Surf and Dugg are nearly always there, the others in half the sets.
    const bool there = i < 2 ? random() % 16 != 0 : random() % 2 == 0;
    if (there) folder[i] = randomLayer(random, shape, ranges[i]);
  }
  if (kind == 6) {  // one layer a byte longer or shorter than Surf.map
    const std::size_t odd = 1 + random() % (kLayerCount - 1);
    folder[odd] = randomLayer(random, shape, ranges[odd]);
    if (random() % 2 == 0)
      folder[odd]->push_back(0);
    else
      folder[odd]->pop_back();
  }
  return folder;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: write_test_sets <out folder> <sample folder> <random sets> <seed>\n";
    return 2;
  }
  const fs::path out = argv[1];
  for (const auto& [name, folder] : suiteSets(argv[2])) {
    if (!writeFolder(out / name, folder)) return 1;
  }
  std::mt19937 random(static_cast<std::mt19937::result_type>(std::strtoul(argv[4], nullptr, 10)));
  const int count = std::atoi(argv[3]);
  for (int i = 0; i < count; ++i) {
    if (!writeFolder(out / ("random-" + std::to_string(i)), randomSet(random, i))) return 1;
  }
  return 0;
}
