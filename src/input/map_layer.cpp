#include "input/map_layer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <new>
#include <system_error>

namespace {

// nothrow so that a layer too big for memory is an outcome, not an abort.
std::unique_ptr<std::uint8_t[]> allocateBytes(std::int64_t size) {
  if (size < 0 || static_cast<std::uint64_t>(size) > std::numeric_limits<std::size_t>::max()) {
    return nullptr;
  }
  // Keep a zero-byte layer distinguishable from a failed allocation.
  const std::size_t count = std::max<std::size_t>(static_cast<std::size_t>(size), 1);
  return std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[count]);
}

}  // namespace

LayerOutcome loadLayer(const std::filesystem::path& path, std::optional<std::int64_t> expectedSize,
                       MapLayer& layer) {
  layer = MapLayer{};
  layer.fileName = path.filename().string();

  // A folder of that name opens on some systems; it is no layer file anywhere.
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return LayerOutcome::NotOpened;

  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file.is_open()) return LayerOutcome::NotOpened;
  const std::streamoff end = file.tellg();
  if (end < 0) return LayerOutcome::NotOpened;
  const auto size = static_cast<std::int64_t>(end);

  if (expectedSize && *expectedSize != size) return LayerOutcome::SizeDiffers;

  std::unique_ptr<std::uint8_t[]> bytes = allocateBytes(size);
  if (!bytes) return LayerOutcome::TooLarge;

  file.seekg(0, std::ios::beg);
  // Read in bounded pieces: some C runtimes take no more than 2 GiB per call.
  constexpr std::int64_t kPiece = std::int64_t{1} << 30;
  std::int64_t done = 0;
  while (done < size && file) {
    const std::int64_t want = std::min(kPiece, size - done);
    file.read(reinterpret_cast<char*>(bytes.get() + done), static_cast<std::streamsize>(want));
    done += static_cast<std::int64_t>(file.gcount());
  }
  if (done != size) return LayerOutcome::ReadShort;

  layer.present = true;
  layer.size = size;
  layer.bytes = std::move(bytes);
  return LayerOutcome::Loaded;
}
