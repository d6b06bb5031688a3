// Writes one benchmark map set into a folder.
//
// Usage: make_bench_maps <folder> <width byte> <height byte> <cells> [made <seed>]
//   made: laid out as a map maker's map, its cells width x height; else
//   `cells` cells at random.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "bench_maps.h"
#include "input/map_set.h"

int main(int argc, char** argv) {
  const bool made = argc == 7 && std::string(argv[5]) == "made";
  if (argc != 5 && !made) {
    std::cerr
        << "usage: make_bench_maps <folder> <width byte> <height byte> <cells> [made <seed>]\n";
    return 2;
  }
  const std::string folder = argv[1];
  const auto width = static_cast<std::uint8_t>(std::atoi(argv[2]));
  const auto height = static_cast<std::uint8_t>(std::atoi(argv[3]));
  const auto cells = static_cast<std::size_t>(std::strtoull(argv[4], nullptr, 10));
  for (std::size_t layer = 0; layer < kLayerCount; ++layer) {
    const std::vector<std::uint8_t> bytes =
        made ? bench_maps::madeLayerBytes(layer, width, height, std::strtoull(argv[6], nullptr, 10))
             : bench_maps::layerBytes(layer, width, height, cells);
    const std::string path = folder + "/" + layerFileName(static_cast<LayerId>(layer));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::cerr << "cannot write " << path << "\n";
      return 1;
    }
  }
  return 0;
}
