// Times the whole conversion of one map in memory through the program's own
// sinks, as the WebAssembly module runs it: the layers read once and lent to
// every run as they are, the console and the level file handed on in the
// blocks the text sink makes and gathered into memory, as the page keeps
// them; no disk, no test kit. Prints the median and the fastest of `runs`
// runs after `warmup` more, in milliseconds, and the bytes made.
//
// Usage: convert_in_memory <map folder> <runs> <warmup>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "run/conversion_driver.h"

namespace {

// Every block a copy of its own, kept as it comes, as the module's host
// keeps them.
struct Gathered {
  std::vector<std::string> blocks;
  std::size_t size = 0;
};

ByteSink sinkOf(Gathered& gathered) {
  return {&gathered, [](void* context, const char* data, std::size_t count) {
            auto& into = *static_cast<Gathered*>(context);
            into.blocks.emplace_back(data, count);
            into.size += count;
            return true;
          }};
}

std::array<MapLayer, kLayerCount> readLayers(const std::string& folder) {
  std::array<MapLayer, kLayerCount> layers;
  for (std::size_t i = 0; i < kLayerCount; ++i) {
    MapLayer& layer = layers[i];
    layer.fileName = std::string(layerFileName(static_cast<LayerId>(i)));
    std::ifstream in(folder + "/" + layer.fileName, std::ios::binary);
    if (!in) continue;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string read = std::move(bytes).str();
    layer.present = true;
    layer.size = static_cast<std::int64_t>(read.size());
    layer.bytes = std::shared_ptr<std::uint8_t[]>(new std::uint8_t[read.size() + 1]);
    std::copy(read.begin(), read.end(), layer.bytes.get());
  }
  return layers;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: convert_in_memory <map folder> <runs> <warmup>\n";
    return 2;
  }
  const std::array<MapLayer, kLayerCount> layers = readLayers(argv[1]);
  const LayerReader lend = [&layers](const std::string& fileName,
                                     std::optional<std::int64_t> expectedSize, MapLayer& layer) {
    for (const MapLayer& held : layers) {
      if (held.fileName != fileName) continue;
      if (!held.present) return LayerOutcome::NotOpened;
      if (expectedSize && *expectedSize != held.size) return LayerOutcome::SizeDiffers;
      layer = held;
      return LayerOutcome::Loaded;
    }
    return LayerOutcome::NotOpened;
  };
  const int runs = std::max(1, std::atoi(argv[2]));
  const int warmup = std::max(0, std::atoi(argv[3]));
  std::vector<double> times;
  std::size_t bytes = 0;
  for (int i = 0; i < warmup + runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    Gathered console, level;
    RunIo io{lend,
             [&level] {
               NewFile file;
               file.sink = sinkOf(level);
               file.finish = [](bool complete) {
                 return FileOutcome{complete ? FileEnd::InPlace : FileEnd::Dropped, {}};
               };
               return file;
             },
             sinkOf(console)};
    io.waitAtEnd = false;
    io.countTotals = true;
    runConversion(io);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    bytes = console.size + level.size;
    if (i >= warmup) times.push_back(took.count());
  }
  std::sort(times.begin(), times.end());
  std::cout << "median_ms " << times[times.size() / 2] << "\nfastest_ms " << times.front()
            << "\nbytes " << bytes << "\n";
  return 0;
}
