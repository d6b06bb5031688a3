// Writes the test pattern, tests/fixtures/pattern, a 12 x 10 map made to
// reach every rule: all six layer files, with every terrain type under every
// cavern state, crystals and ore of every code, heights above and below the
// first cell, erosion and landslide marks.
//
// Usage: make_pattern_map <folder>
#include <array>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 12;
constexpr int kHeight = 10;

// The first byte of each cell; second bytes are 0.
using CellRule = int (*)(int x, int y);

struct LayerSpec {
  const char* fileName;
  CellRule cell;
};

const std::array<LayerSpec, 6> kLayers = {{
    // Each row holds terrain 0 to 11 once; rows cycle the cavern states 0 to 4.
    {"Surf.map", [](int x, int y) { return (x + y) % 12; }},
    {"Dugg.map", [](int, int y) { return y % 5; }},
    // Resource codes 0 to 20, each at least once.
    {"Cror.map", [](int x, int y) { return (x * 7 + y * 3) % 21; }},
    // A slope from the first cell, down to negative bytes.
    {"High.map", [](int x, int y) { return (x * 5 - y * 7) & 0xff; }},
    // Erosion 0 to 9: the named steps 2, 4, 6, 8 and the plain others.
    {"Erod.map", [](int x, int y) { return (x + 2 * y) % 10; }},
    // About one cell in eight marked for landslides.
    {"Fall.map", [](int x, int y) { return (x * y) % 8 == 3 ? 1 : 0; }},
}};

std::vector<char> layerBytes(CellRule cell) {
  std::vector<char> bytes(16, 0);
  bytes[8] = static_cast<char>(kWidth);
  bytes[12] = static_cast<char>(kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      bytes.push_back(static_cast<char>(static_cast<std::uint8_t>(cell(x, y))));
      bytes.push_back(0);
    }
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_pattern_map <folder>\n";
    return 2;
  }
  for (const LayerSpec& layer : kLayers) {
    const std::string path = std::string(argv[1]) + "/" + layer.fileName;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::vector<char> bytes = layerBytes(layer.cell);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::cerr << "cannot write " << path << "\n";
      return 1;
    }
  }
  return 0;
}
