// A fresh folder under the system's temporary folder, removed afterwards.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "kit/map_builder.h"

namespace testing_support {

struct ScratchFolder {
  std::filesystem::path path;

  ScratchFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "map2leveldata-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path = pattern;
  }
  ~ScratchFolder() {
    std::error_code error;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(path, error);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::filesystem::path operator/(const std::string& name) const { return path / name; }

  // The names of what the folder holds, sorted: to check that nothing stray is left.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
      out.push_back(entry.path().filename().string());
    }
    std::sort(out.begin(), out.end());
    return out;
  }
};

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
  writeFile(path, std::string(bytes.begin(), bytes.end()));
}

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return std::move(text).str();
}

// Writes every present layer of `folder` under its file name.
inline void writeFolder(const std::filesystem::path& dir, const MemoryFolder& folder) {
  for (std::size_t i = 0; i < kLayerCount; ++i) {
    if (folder[i]) writeFile(dir / layerFileName(static_cast<LayerId>(i)), *folder[i]);
  }
}

// A sparse file of `size` zero bytes; false when
// the file system cannot hold it.
inline bool writeSparseFile(const std::filesystem::path& path, std::uintmax_t size) {
  { std::ofstream(path, std::ios::binary | std::ios::trunc); }
  std::error_code error;
  std::filesystem::resize_file(path, size, error);
  return !error && std::filesystem::file_size(path, error) == size;
}

}  // namespace testing_support
