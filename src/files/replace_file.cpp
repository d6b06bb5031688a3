#include "files/replace_file.h"

#include <string>
#include <system_error>

std::filesystem::path partialPathOf(const std::filesystem::path& destination) {
  std::filesystem::path partial = destination;
  partial += std::string(kPartialSuffix);
  return partial;
}

void removePartial(const std::filesystem::path& partial) {
  std::error_code error;
  if (!std::filesystem::is_directory(std::filesystem::symlink_status(partial, error))) {
    std::filesystem::remove(partial, error);
  }
}

bool putInPlace(const std::filesystem::path& partial, const std::filesystem::path& destination) {
  // std::filesystem::rename replaces an existing file on Windows too, where
  // C's rename refuses to.
  std::error_code error;
  std::filesystem::rename(partial, destination, error);
  if (!error) return true;
  removePartial(partial);
  return false;
}

bool closeAndPutInPlace(std::ofstream& file, bool written, const std::filesystem::path& partial,
                        const std::filesystem::path& destination) {
  file.close();
  if (!written || file.fail()) {
    removePartial(partial);
    return false;
  }
  return putInPlace(partial, destination);
}
