// What each platform's unit (platform_posix.cpp, platform_windows.cpp,
// platform_standard.cpp) gives the calls all of them share (platform.cpp),
// behind platform.h. CMake builds one unit, the one for the system.
#pragma once

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/platform.h"

// The C library's last error, as the calls report it.
inline std::error_code lastErrno() {
  return {errno, std::generic_category()};
}

// Opens `name` in `folder` for reading; with `regularOnly` only a regular
// file, and without ever waiting on a FIFO or a device. `size` is the
// file's length where it has one.
bool openForReading(const FolderHandle& folder, const std::filesystem::path& name, bool regularOnly,
                    NativeFile& file, std::int64_t& size, std::error_code& error);

// Renames and removes in `folder` by path, where the system has no call
// that takes the folder itself. The rename replaces a file at the
// destination on Windows too, where C's rename refuses to; the folder is
// held, so the path stays in it.
bool renameByPath(const FolderHandle& folder, const std::filesystem::path& from,
                  const std::filesystem::path& to, std::error_code& error);
bool removeByPath(const FolderHandle& folder, const std::filesystem::path& name,
                  std::error_code& error);

// The program's arguments as the C runtime gives them.
std::vector<std::filesystem::path> argumentsAsGiven(int argc, char** argv);

// Standard output, or with `errors` standard error.
NativeFile standardFile(bool errors);
