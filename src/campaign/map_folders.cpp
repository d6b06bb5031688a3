#include "campaign/map_folders.h"

#include <algorithm>
#include <system_error>

#include "cli/options.h"
#include "files/new_file.h"
#include "input/map_set.h"

namespace fs = std::filesystem;

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// ASCII letters without case; every byte as unsigned, so that UTF-8 sorts
// by code point.
unsigned char folded(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

bool holdsSurf(const fs::path& folder) {
  std::error_code error;
  return fs::exists(folder / layerFileName(LayerId::Surf), error);
}

}  // namespace

std::string folderName(const fs::path& folder) {
  std::error_code error;
  fs::path path = fs::absolute(folder, error);
  if (error) path = folder;  // the current folder is gone: the name as given
  path = path.lexically_normal();
  if (path.filename().empty()) path = path.parent_path();
  return utf8Text(path.filename());
}

bool naturalLess(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (isDigit(a[i]) && isDigit(b[j])) {
      // Compare the runs' values: without leading zeros, the longer run is
      // the larger, and runs of one length compare digit by digit.
      std::size_t ei = i, ej = j;
      while (ei < a.size() && isDigit(a[ei])) ++ei;
      while (ej < b.size() && isDigit(b[ej])) ++ej;
      std::size_t si = i, sj = j;
      while (si + 1 < ei && a[si] == '0') ++si;
      while (sj + 1 < ej && b[sj] == '0') ++sj;
      if (ei - si != ej - sj) return ei - si < ej - sj;
      const int order = a.substr(si, ei - si).compare(b.substr(sj, ej - sj));
      if (order != 0) return order < 0;
      i = ei;
      j = ej;
      continue;
    }
    const unsigned char x = folded(a[i]), y = folded(b[j]);
    if (x != y) return x < y;
    ++i;
    ++j;
  }
  if (i < a.size() || j < b.size()) return j < b.size();
  return a < b;
}

FolderContents folderContents(const fs::path& folder) {
  FolderContents contents;
  std::error_code error;
  const fs::file_status status = fs::status(folder, error);
  if (status.type() == fs::file_type::none) {  // it is there, but cannot be looked at
    contents.kind = FolderKind::Unreadable;
    contents.reason = reasonText(error);
    return contents;
  }
  if (!fs::exists(status)) return contents;
  if (!fs::is_directory(status)) {
    contents.kind = FolderKind::NotAFolder;
    return contents;
  }
  if (holdsSurf(folder)) {
    contents.kind = FolderKind::Map;
    return contents;
  }
  fs::directory_iterator entries(folder, error);
  std::vector<std::pair<std::string, fs::path>> maps;
  // Stepped by hand: the range loop's step throws when a listing fails midway.
  for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
    std::error_code entryError;
    if (entries->is_directory(entryError) && holdsSurf(entries->path())) {
      maps.emplace_back(utf8Text(entries->path().filename()), entries->path());
    }
  }
  if (error) {
    contents.kind = FolderKind::Unreadable;
    contents.reason = reasonText(error);
    return contents;
  }
  std::sort(maps.begin(), maps.end(),
            [](const auto& x, const auto& y) { return naturalLess(x.first, y.first); });
  for (auto& [name, path] : maps) contents.maps.push_back(std::move(path));
  contents.kind = contents.maps.empty() ? FolderKind::NoMap : FolderKind::Campaign;
  return contents;
}
