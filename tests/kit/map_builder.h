// Test helpers: layer files made byte by byte, map sets loaded from them, and
// the level file and console of a section captured as strings.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "convert/grid_geometry.h"
#include "convert/needs_look.h"
#include "input/map_set.h"
#include "kit/memory_run.h"
#include "text/stream_bytes.h"
#include "text/text_sink.h"

namespace testing_support {

using Bytes = std::vector<std::uint8_t>;

// A layer file: 16-byte header with width and height at bytes 8 and 12, then
// the cells as 16-bit little-endian values.
inline Bytes makeLayer(std::uint8_t width, std::uint8_t height, const std::vector<int>& cells) {
  Bytes bytes(16, 0);
  bytes[8] = width;
  bytes[12] = height;
  for (int cell : cells) {
    bytes.push_back(static_cast<std::uint8_t>(cell & 0xff));
    bytes.push_back(static_cast<std::uint8_t>((cell >> 8) & 0xff));
  }
  return bytes;
}

inline Bytes makeLayer(std::uint8_t width, std::uint8_t height, std::initializer_list<int> cells) {
  return makeLayer(width, height, std::vector<int>(cells));
}

inline std::optional<Bytes>& slot(MemoryFolder& folder, LayerId id) {
  return folder[static_cast<std::size_t>(id)];
}

// The two required layers, all zero, and `layer` with the given cells.
inline MemoryFolder folderWith(LayerId layer, std::uint8_t width, std::uint8_t height,
                               const std::vector<int>& cells) {
  MemoryFolder folder;
  const std::vector<int> zeros(cells.size(), 0);
  slot(folder, LayerId::Surf) = makeLayer(width, height, zeros);
  slot(folder, LayerId::Dugg) = makeLayer(width, height, zeros);
  slot(folder, layer) = makeLayer(width, height, cells);
  return folder;
}

// A console trace whose text can be read back.
struct ConsoleCapture {
  std::ostringstream stream;
  ConsoleTrace trace = makeConsoleTrace(streamSink(&stream));
  std::string text() {
    flushText(trace);
    return stream.str();
  }
};

// Loads `folder` as the tool would; the load must succeed.
inline MapSet loadedSet(const MemoryFolder& folder) {
  MapSet set;
  ConsoleCapture console;
  std::string failure;
  if (!loadMapSet(memoryLayerReader(folder), console.trace, set, failure)) std::abort();
  return set;
}

// The two required layers of `layerBytes` zero bytes, with the given size
// bytes where the header holds them.
inline MapSet setOfSize(std::uint8_t width, std::uint8_t height, std::size_t layerBytes) {
  MemoryFolder folder;
  Bytes surf(layerBytes, 0);
  if (layerBytes > 12) {
    surf[8] = width;
    surf[12] = height;
  }
  slot(folder, LayerId::Surf) = surf;
  slot(folder, LayerId::Dugg) = surf;
  return loadedSet(folder);
}

// The conversion's padding, written out apart from the code under test: the
// next multiple of 8 strictly above a size of 0 to 127, and the square side.
inline int expectedPaddedSize(int size) {
  return (size / 8 + 1) * 8;
}
inline int expectedSide(int width, int height) {
  return std::max(expectedPaddedSize(width), expectedPaddedSize(height));
}

// Lines joined with the level file's CR LF, each line ended.
inline std::string crlfLines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

inline std::string repeat(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

struct Captured {
  std::string level;
  std::string console;
};

// Runs `write(levelSink, consoleSink)` and returns what reached each stream.
template <typename Write>
Captured capture(Write write) {
  std::ostringstream level;
  std::ostringstream console;
  LevelText levelSink = makeLevelText(streamSink(&level));
  ConsoleTrace trace = makeConsoleTrace(streamSink(&console));
  write(levelSink, trace);
  flushText(levelSink);
  flushText(trace);
  return {level.str(), console.str()};
}

// Loads `folder` and captures what `section(level, trace, set, geometry)`
// writes; a section that notes cells that need a look notes them in `looks`.
template <typename Section>
Captured captureSection(const MemoryFolder& folder, Section section, NeedsLook* looks = nullptr) {
  const MapSet set = loadedSet(folder);
  GridGeometry geometry;
  gridGeometryFromSurf(layerOf(set, LayerId::Surf), geometry);
  return capture([&](LevelText& level, ConsoleTrace& trace) {
    if constexpr (std::is_invocable_v<Section, LevelText&, ConsoleTrace&, const MapSet&,
                                      const GridGeometry&, NeedsLook*>) {
      section(level, trace, set, geometry, looks);
    } else {
      section(level, trace, set, geometry);
    }
  });
}

}  // namespace testing_support
