#include "wasm/module_streams.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "wasm/module_state.h"

// The level file's next `size` bytes, handed to the host as they are made.
MAP2LEVELDATA_IMPORT("level_write") void levelWrite(const char* bytes, std::int32_t size);
// Up to `room` bytes of the level file of the last run, from where the last
// call left off, read back from the host; 0 at its end.
MAP2LEVELDATA_IMPORT("level_read") std::int32_t levelRead(char* bytes, std::int32_t room);

ByteSink standardOutput() {
  return {nullptr,
          [](void*, const char* bytes, std::size_t size) {
            return std::fwrite(bytes, 1, size, stdout) == size;
          },
          [](void*) { return std::fflush(stdout) == 0; }};
}

namespace {

// As much as `size` holds, as a stream's read would give, unless the level
// file ends first.
std::size_t readLevelBack(void* context, char* bytes, std::size_t size) {
  auto& in = *static_cast<LevelInput*>(context);
  std::size_t total = 0;
  while (total < size && !in.overran) {
    const auto room = static_cast<std::int32_t>(
        std::min<std::size_t>(size - total, std::numeric_limits<std::int32_t>::max()));
    const std::int32_t got = levelRead(bytes + total, room);
    // A host that claims more than the room it was given broke the rules:
    // nothing past the room is read.
    if (got > room) in.overran = true;
    if (got <= 0 || in.overran) break;
    total += static_cast<std::size_t>(got);
  }
  return in.overran ? 0 : total;
}

}  // namespace

ByteSource levelInput(LevelInput& input) {
  return {&input, readLevelBack};
}

LayerOutcome layerFromHost(const std::string& fileName, std::optional<std::int64_t> expectedSize,
                           MapLayer& layer) {
  layer = MapLayer{};
  layer.fileName = fileName;
  for (std::size_t i = 0; i < kLayerCount; ++i) {
    const std::optional<HeldLayer>& held = state().layers[i];
    if (layerFileName(static_cast<LayerId>(i)) != fileName) continue;
    if (!held) return LayerOutcome::NotOpened;
    if (expectedSize && *expectedSize != held->size) return LayerOutcome::SizeDiffers;
    if (!held->bytes) {
      layer.size = held->size;
      return LayerOutcome::PastTheBound;
    }
    layer.present = true;
    layer.size = held->size;
    layer.bytes = held->bytes;
    return LayerOutcome::Loaded;
  }
  return LayerOutcome::NotOpened;
}

NewFile levelToHost() {
  NewFile file;
  file.sink = {nullptr, [](void*, const char* bytes, std::size_t size) {
                 constexpr std::size_t kMostAtOnce = std::numeric_limits<std::int32_t>::max();
                 for (std::size_t done = 0; done < size;) {
                   const std::size_t part = std::min(size - done, kMostAtOnce);
                   levelWrite(bytes + done, static_cast<std::int32_t>(part));
                   done += part;
                 }
                 return true;
               }};
  file.finish = [](bool complete) {
    return FileOutcome{complete ? FileEnd::InPlace : FileEnd::Dropped, {}};
  };
  return file;
}
