/*
 * Call openPartial, write to the stream, then pass the returned path to closeAndPutInPlace, which
 * either renames the partial file or removes it.
 */
#include "files/replace_file.h"

#include <string>
#include <system_error>

void removePartial(const std::filesystem::path& partial) {
  std::error_code error;
  // symlink_status looks at the link itself, so a link to a folder is removed as a link, while a
  // real folder stays.
  if (!std::filesystem::is_directory(std::filesystem::symlink_status(partial, error))) {
    std::filesystem::remove(partial, error);
  }
}

std::filesystem::path openPartial(std::ofstream& file, const std::filesystem::path& destination) {
  std::filesystem::path partial = destination;
  partial += std::string(kPartialSuffix);
  removePartial(partial);
  file.open(partial, std::ios::binary | std::ios::trunc);
  return partial;
}

namespace {

bool putInPlace(const std::filesystem::path& partial, const std::filesystem::path& destination) {
  // std::filesystem::rename replaces an existing file on Windows too, where
  // C's rename refuses to.
  std::error_code error;
  std::filesystem::rename(partial, destination, error);
  if (!error) return true;
  removePartial(partial);
  return false;
}

}  // namespace

bool closeAndPutInPlace(std::ofstream& file, bool written, const std::filesystem::path& partial,
                        const std::filesystem::path& destination) {
  // Closing writes out the last buffered bytes and can fail, so fail() is asked only afterwards;
  // it also reports earlier failed writes.
  file.close();
  if (!written || file.fail()) {
    removePartial(partial);
    return false;
  }
  return putInPlace(partial, destination);
}
