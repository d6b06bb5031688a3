// Writes the fuzzer's seed corpus: the bundled sample map, the worked
// examples of the tests and a few hostile shapes, in the fuzz input format.
//
// Usage: make_fuzz_seeds <sample folder> <corpus folder> <level corpus folder> <zip corpus folder>
// The level corpus gets the level file of every seed that converts, the
// zip corpus a zip of every seed's layers in a campaign's folder.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "fuzz/fuzz_input.h"
#include "kit/negative_size_example.h"
#include "kit/worked_example.h"
#include "zip/zip_writer.h"

namespace {

using namespace testing_support;

bool writeSeed(const std::string& path, const MemoryFolder& folder) {
  const std::vector<std::uint8_t> input = fuzzInputFromFolder(folder);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(input.data()),
            static_cast<std::streamsize>(input.size()));
  return static_cast<bool>(out);
}

// Hand-made level files at the edges the converter never writes: counts
// at both ends of 32 bits, a byte order mark, hidden and unknown codes,
// short rows and entries off the grid.
void writeLevelSeeds(const std::string& folder) {
  const std::pair<const char*, const char*> levels[] = {
      {"extreme-counts",
       "info{\nrowcount:2147483647\ncolcount:-2147483648\n}\ntiles{\n1,-2147483648,\n}\n"
       "height{\n2147483647,\n}\n"},
      {"negative-counts", "info{\nrowcount:-1\ncolcount:-2147483647\n}\ntiles{\n38,\n\n}\n"},
      {"byte-order-mark", "\xef\xbb\xbftiles{\n1,\n}\nlavaspread{\n60:0,0/\n\n}\n"},
      {"short-rows-and-far-entries",
       "tiles{\n112,106,999,\n1,\n}\nlandslidefrequency{\n20:-1,0/2147483647,1/0,1/\n}\n"},
  };
  for (const auto& [name, text] : levels) {
    std::ofstream level(folder + "/" + name + ".txt", std::ios::binary);
    level << text;
  }
}

// The seed's layers as a zip, in a map folder under a campaign's.
bool writeZipSeed(const std::string& path, const MemoryFolder& folder) {
  std::vector<ZipFile> files;
  for (std::size_t id = 0; id < folder.size(); ++id) {
    if (!folder[id]) continue;
    files.push_back({"Campaign/Level1/" + layerFileName(static_cast<LayerId>(id)),
                     std::string(folder[id]->begin(), folder[id]->end()),
                     {}});
  }
  std::string archive;
  if (!writeZip(files, archive)) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << archive;
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: make_fuzz_seeds <sample folder> <corpus folder> <level corpus folder> "
                 "<zip corpus folder>\n";
    return 2;
  }
  const std::string out = argv[2];
  MemoryFolder headerOnly;
  for (auto& layer : headerOnly) layer = makeLayer(3, 2, {});
  MemoryFolder oddSize = workedExampleFolder();
  for (auto& layer : oddSize) layer->push_back(7);
  MemoryFolder zeroWidth = workedExampleFolder();
  for (auto& layer : zeroWidth) (*layer)[8] = 0;

  const std::pair<const char*, MemoryFolder> seeds[] = {
      {"sample", readMapFolder(argv[1])},
      {"worked-example", workedExampleFolder()},
      {"required-only", workedExampleRequiredOnly()},
      {"negative-width", negativeSizeFolder(253, 2, true)},
      {"negative-height", negativeSizeFolder(3, 254, false)},
      {"header-only", headerOnly},
      {"odd-size", oddSize},
      {"zero-width", zeroWidth},
  };
  for (const auto& [name, folder] : seeds) {
    if (!writeSeed(out + "/" + name, folder) ||
        !writeZipSeed(std::string(argv[4]) + "/" + name + ".zip", folder)) {
      std::cerr << "cannot write seed " << name << "\n";
      return 1;
    }
    const MemoryRun run = runInMemory(folder, "x\n");
    if (run.end == RunEnd::Completed) {
      std::ofstream level(std::string(argv[3]) + "/" + name + ".txt", std::ios::binary);
      level << run.level;
    }
  }
  writeLevelSeeds(argv[3]);
  return 0;
}
