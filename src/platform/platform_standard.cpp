// The platform's calls where the system is neither POSIX nor Windows: the
// standard library's files and paths, which cannot hold a folder, open
// without blocking or flush to the device; each call says what it gives up.
#include "platform/platform.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <limits>

#include "platform/platform_unit.h"

namespace fs = std::filesystem;

namespace {

EntryType entryTypeOf(const fs::file_status& status) {
  switch (status.type()) {
    case fs::file_type::not_found: return EntryType::None;
    case fs::file_type::regular: return EntryType::Regular;
    case fs::file_type::directory: return EntryType::Directory;
    case fs::file_type::symlink: return EntryType::Link;
    default: return EntryType::Other;
  }
}

}  // namespace

StandardStreams ensureStandardStreams() {
  StandardStreams closed;
  // The standard library cannot tell a closed stream from an open one.
  return closed;
}

FolderHandle::~FolderHandle() {}

Folder openFolder(const fs::path& path, std::error_code& error) {
  error.clear();
  auto folder = std::make_shared<FolderHandle>();
  folder->path = path;
  // Names are looked up by path: the folder must be one now.
  if (!fs::is_directory(path.empty() ? fs::path(".") : path, error)) {
    if (!error) error = std::make_error_code(std::errc::not_a_directory);
    return nullptr;
  }
  return folder;
}

Folder openFolderBeneath(const Folder& parent, const fs::path& relative, std::error_code& error) {
  error.clear();
  Folder at = parent;
  for (const fs::path& name : relative) {
    if (name.empty() || name == ".") continue;
    auto folder = std::make_shared<FolderHandle>();
    folder->path = pathIn(*at, name);
    std::error_code ignored;
    if (fs::is_symlink(fs::symlink_status(folder->path, ignored))) {
      error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
      return nullptr;
    }
    if (!fs::is_directory(folder->path, error)) {
      if (!error) error = std::make_error_code(std::errc::not_a_directory);
      return nullptr;
    }
    at = folder;
  }
  return at;
}

bool entryStatus(const FolderHandle& folder, const fs::path& name, bool followLink,
                 EntryStatus& status, std::error_code& error) {
  status = EntryStatus{};
  error.clear();
  const fs::path path = pathIn(folder, name);
  const fs::file_status found =
      followLink ? fs::status(path, error) : fs::symlink_status(path, error);
  if (error && found.type() != fs::file_type::not_found) return false;
  error.clear();
  status.type = entryTypeOf(found);
  status.readOnly = status.type == EntryType::Regular &&
                    (found.permissions() & fs::perms::owner_write) == fs::perms::none;
  return true;
}

bool listFolder(const FolderHandle& folder, std::vector<fs::path>& names, std::error_code& error) {
  names.clear();
  error.clear();
  fs::directory_iterator entries(folder.path.empty() ? fs::path(".") : folder.path, error);
  // Stepped by hand: the range loop's step throws when a listing fails midway.
  for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
    names.push_back(entries->path().filename());
  }
  return !error;
}

bool realPathOf(const FolderHandle& folder, const fs::path& name, fs::path& real,
                std::error_code& error) {
  // A path is enough: callers decide by it, then open without following links.
  const fs::path path = pathIn(folder, name.empty() ? fs::path(".") : name);
  real = fs::canonical(path, error);
  return !error;
}

bool openForReading(const FolderHandle& folder, const fs::path& name, bool regularOnly,
                    NativeFile& file, std::int64_t& size, std::error_code& error) {
  // The standard library cannot open without blocking: look first.
  const fs::path path = pathIn(folder, name);
  const fs::file_status status = fs::status(path, error);
  if (error) return false;
  if (fs::is_directory(status) || (regularOnly && !fs::is_regular_file(status))) {
    error = std::make_error_code(std::errc::invalid_argument);
    return false;
  }
  file.file = std::fopen(path.string().c_str(), "rb");
  if (file.file == nullptr) {
    error = lastErrno();
    return false;
  }
  size = regularOnly ? static_cast<std::int64_t>(fs::file_size(path, error)) : 0;
  return !error;
}

bool readFromFile(NativeFile& file, char* data, std::size_t size, std::size_t& got,
                  std::error_code& error) {
  got = 0;
  got = std::fread(data, 1, size, file.file);
  if (got == 0 && std::ferror(file.file) != 0) {
    error = std::make_error_code(std::errc::io_error);
    return false;
  }
  return true;
}

bool readFromFileAt(NativeFile& file, std::uint64_t offset, char* data, std::size_t size,
                    std::size_t& got, std::error_code& error) {
  got = 0;
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<long>::max()) ||
      std::fseek(file.file, static_cast<long>(offset), SEEK_SET) != 0) {
    error = std::make_error_code(std::errc::invalid_seek);
    return false;
  }
  return readFromFile(file, data, size, got, error);
}

bool createNewFile(const FolderHandle& folder, const fs::path& name, NativeFile& file,
                   std::error_code& error) {
  file = NativeFile{};
  error.clear();
  // C's "x" mode: exclusive creation.
  file.file = std::fopen(pathIn(folder, name).string().c_str(), "wbx");
  if (file.file == nullptr) {
    error = lastErrno();
    return false;
  }
  return true;
}

bool writeToFile(NativeFile& file, const char* data, std::size_t size, std::error_code& error) {
  while (size > 0) {
    const std::size_t written = std::fwrite(data, 1, size, file.file);
    if (written == 0) {
      error = std::make_error_code(std::errc::io_error);
      return false;
    }
    data += written;
    size -= written;
  }
  return true;
}

void carryAccessOf([[maybe_unused]] const FolderHandle& folder,
                   [[maybe_unused]] const fs::path& existing, [[maybe_unused]] NativeFile& file) {
  // The standard library can copy permissions by path, not to an open file.
}

bool flushToDevice(NativeFile& file, std::error_code& error) {
  // The standard library can hand the data to the system, not to the device.
  if (std::fflush(file.file) != 0) {
    error = std::make_error_code(std::errc::io_error);
    return false;
  }
  return true;
}

void startFlushToDevice([[maybe_unused]] NativeFile& file) {
  // Elsewhere flushToDevice does it all at the end.
}

void adviseLargePages([[maybe_unused]] void* bytes, [[maybe_unused]] std::size_t size) {
  // The standard library cannot ask for large pages.
}

void widenPipe([[maybe_unused]] NativeFile& file) {
  // The standard library cannot size a pipe.
}

bool closeFile(NativeFile& file, std::error_code& error) {
  bool closed = true;
  if (file.file != nullptr && std::fclose(file.file) != 0) {
    error = std::make_error_code(std::errc::io_error);
    closed = false;
  }
  file = NativeFile{};
  return closed;
}

bool renameInFolder(const FolderHandle& folder, const fs::path& from, const fs::path& to,
                    std::error_code& error) {
  return renameByPath(folder, from, to, error);
}

bool removeInFolder(const FolderHandle& folder, const fs::path& name, std::error_code& error) {
  return removeByPath(folder, name, error);
}

std::vector<fs::path> programArguments(int argc, char** argv) {
  return argumentsAsGiven(argc, argv);
}

std::string utf8Text(const fs::path& path) {
  return path.string();
}

std::string consoleEncoded(const std::string& utf8) {
  return utf8;
}

bool runsInOwnConsoleWindow() {
  // Elsewhere a program started from a file manager has no console to keep.
  return false;
}

std::size_t consoleWindowColumns() {
  return 0;  // no window here is the program's own
}

bool setConsoleTitle(const std::string& /*title*/) {
  // A terminal's title is the user's own, and no window here is the program's.
  return false;
}

// Standard output, or with `errors` standard error.
NativeFile standardFile(bool errors) {
  NativeFile file;
  file.file = errors ? stderr : stdout;
  return file;
}

// Standard C++ has no call safe to make from a signal handler that removes a
// file: the file stays, as a kill leaves it.
int removeOnSignal(const FolderHandle&, const fs::path&) {
  return -1;
}

void stopRemovingOnSignal(int) {}
