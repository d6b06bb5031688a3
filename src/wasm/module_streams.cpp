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

std::streamsize StandardOutput::xsputn(const char* data, std::streamsize size) {
  return static_cast<std::streamsize>(std::fwrite(data, 1, static_cast<std::size_t>(size), stdout));
}

StandardOutput::int_type StandardOutput::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char ch = traits_type::to_char_type(c);
  return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
}

int StandardOutput::sync() {
  return std::fflush(stdout) == 0 ? 0 : -1;
}

std::streamsize LevelOutput::xsputn(const char* data, std::streamsize size) {
  constexpr std::streamsize kMostAtOnce = std::numeric_limits<std::int32_t>::max();
  for (std::streamsize done = 0; done < size;) {
    const std::streamsize part = std::min(size - done, kMostAtOnce);
    levelWrite(data + done, static_cast<std::int32_t>(part));
    done += part;
  }
  return size;
}

LevelOutput::int_type LevelOutput::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char ch = traits_type::to_char_type(c);
  return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
}

LevelInput::int_type LevelInput::underflow() {
  const std::int32_t got = levelRead(block.data(), static_cast<std::int32_t>(block.size()));
  // A host that claims more than the room it was given broke the rules:
  // nothing past the room is read.
  if (got > static_cast<std::int32_t>(block.size())) overran = true;
  if (got <= 0 || overran) return traits_type::eof();
  setg(block.data(), block.data(), block.data() + got);
  return traits_type::to_int_type(block[0]);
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

NewFile levelToHost(std::ostream& stream) {
  NewFile file;
  file.stream = &stream;
  file.finish = [](bool complete) {
    return FileOutcome{complete ? FileEnd::InPlace : FileEnd::Dropped, {}};
  };
  return file;
}
