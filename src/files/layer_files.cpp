#include "files/layer_files.h"

#include <algorithm>
#include <limits>
#include <new>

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

// Closes the file on every way out.
struct OpenLayer {
  NativeFile file;
  OpenLayer() = default;
  OpenLayer(const OpenLayer&) = delete;
  OpenLayer& operator=(const OpenLayer&) = delete;
  ~OpenLayer() {
    std::error_code ignored;
    if (isOpen(file)) closeFile(file, ignored);
  }
};

// Reads `size` bytes in bounded pieces: some systems take no more than 2 GiB a call.
bool readWhole(NativeFile& file, std::uint8_t* bytes, std::int64_t size) {
  constexpr std::int64_t kPiece = std::int64_t{1} << 30;
  std::int64_t done = 0;
  std::error_code error;
  while (done < size) {
    std::size_t got = 0;
    const auto want = static_cast<std::size_t>(std::min(kPiece, size - done));
    if (!readFromFile(file, reinterpret_cast<char*>(bytes + done), want, got, error) || got == 0) {
      return false;
    }
    done += static_cast<std::int64_t>(got);
  }
  return true;
}

// Why a layer's file could not be opened, as the run's next step tells it.
LayerOutcome outcomeOf(const std::error_code& error) {
  if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) {
    return LayerOutcome::NotOpened;
  }
  if (error == std::errc::invalid_argument) return LayerOutcome::NotAFile;  // see openRegularFile
  return LayerOutcome::Unreadable;
}

}  // namespace

LayerOutcome loadLayerFile(const FolderHandle& folder, const std::filesystem::path& fileName,
                           std::optional<std::int64_t> expectedSize, MapLayer& layer) {
  layer = MapLayer{};
  layer.fileName = utf8Text(fileName);
  OpenLayer open;
  std::int64_t size = 0;
  std::error_code error;
  if (!openRegularFile(folder, fileName, open.file, size, error)) return outcomeOf(error);
  if (expectedSize && *expectedSize != size) return LayerOutcome::SizeDiffers;
  if (size > kMostLayerBytes) {
    layer.size = size;
    return LayerOutcome::PastTheBound;
  }

  std::unique_ptr<std::uint8_t[]> bytes = allocateBytes(size);
  if (!bytes) return LayerOutcome::TooLarge;
  adviseLargePages(bytes.get(), static_cast<std::size_t>(size));
  if (!readWhole(open.file, bytes.get(), size)) return LayerOutcome::ReadShort;

  layer.present = true;
  layer.size = size;
  layer.bytes = std::move(bytes);
  return LayerOutcome::Loaded;
}

LayerReader diskLayerReader(const Folder& folder) {
  return
      [folder](const std::string& fileName, std::optional<std::int64_t> expectedSize,
               MapLayer& layer) { return loadLayerFile(*folder, fileName, expectedSize, layer); };
}
