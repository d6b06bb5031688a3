#include "platform/platform.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>

#include "text/printable_text.h"

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>
#define MAP2LEVELDATA_WINDOWS 1
#elif defined(__unix__) || defined(__APPLE__)
#if defined(__linux__) && !defined(_GNU_SOURCE)
#define _GNU_SOURCE  // sync_file_range
#endif
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#define MAP2LEVELDATA_POSIX 1
#endif

namespace fs = std::filesystem;

namespace {

[[maybe_unused]] std::error_code lastErrno() {
  return {errno, std::generic_category()};
}

#if MAP2LEVELDATA_WINDOWS
std::error_code lastWindowsError() {
  return {static_cast<int>(GetLastError()), std::system_category()};
}

bool isNotFound(DWORD code) {
  return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

// The path that Win32 calls take: the current folder for an empty one.
std::wstring widePath(const fs::path& path) {
  return path.empty() ? std::wstring(L".") : path.native();
}
#endif

#if MAP2LEVELDATA_POSIX
// Where a name is looked up: the folder's descriptor.
int atDescriptor(const FolderHandle& folder) {
  return folder.descriptor >= 0 ? folder.descriptor : AT_FDCWD;
}

EntryType entryTypeOf(mode_t mode) {
  if (S_ISREG(mode)) return EntryType::Regular;
  if (S_ISDIR(mode)) return EntryType::Directory;
  if (S_ISLNK(mode)) return EntryType::Link;
  return EntryType::Other;
}
#endif

[[maybe_unused]] EntryType entryTypeOf(const fs::file_status& status) {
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
#if MAP2LEVELDATA_POSIX
  // The lowest free descriptor is taken first, so a closed 0, 1 or 2 would
  // become the next file opened.
  bool* flags[] = {&closed.inputWasClosed, &closed.outputWasClosed, &closed.errorWasClosed};
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    *flags[fd] = true;
    const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
#elif MAP2LEVELDATA_WINDOWS
  // Files are written through handles of their own (createNewFile), never
  // through a C runtime descriptor that a closed stream could free.
  const auto closedHandle = [](DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle == nullptr || handle == INVALID_HANDLE_VALUE;
  };
  closed.inputWasClosed = closedHandle(STD_INPUT_HANDLE);
  closed.outputWasClosed = closedHandle(STD_OUTPUT_HANDLE);
  closed.errorWasClosed = closedHandle(STD_ERROR_HANDLE);
#else
  // The standard library cannot tell a closed stream from an open one.
#endif
  return closed;
}

FolderHandle::~FolderHandle() {
#if MAP2LEVELDATA_POSIX
  if (descriptor >= 0) close(descriptor);
#elif MAP2LEVELDATA_WINDOWS
  if (handle != nullptr) CloseHandle(static_cast<HANDLE>(handle));
#endif
}

namespace {

#if MAP2LEVELDATA_WINDOWS
// Held without FILE_SHARE_DELETE, a folder cannot be renamed or removed
// while it is open. With `noLink`, a reparse point (a link or a junction) is
// refused.
HANDLE holdFolder(const fs::path& path, bool noLink, std::error_code& error) {
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (noLink ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  HANDLE handle =
      CreateFileW(widePath(path).c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = lastWindowsError();
    return nullptr;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) {
    error = lastWindowsError();
  } else if (noLink && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
  } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    error = std::make_error_code(std::errc::not_a_directory);
  } else {
    return handle;
  }
  CloseHandle(handle);
  return nullptr;
}
#endif

}  // namespace

Folder openFolder(const fs::path& path, std::error_code& error) {
  error.clear();
  auto folder = std::make_shared<FolderHandle>();
  folder->path = path;
#if MAP2LEVELDATA_POSIX
  const int fd = open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = lastErrno();
    return nullptr;
  }
  folder->descriptor = fd;
#elif MAP2LEVELDATA_WINDOWS
  folder->handle = holdFolder(path, false, error);
  if (folder->handle == nullptr) return nullptr;
#else
  // Names are looked up by path: the folder must be one now.
  if (!fs::is_directory(path.empty() ? fs::path(".") : path, error)) {
    if (!error) error = std::make_error_code(std::errc::not_a_directory);
    return nullptr;
  }
#endif
  return folder;
}

Folder currentFolder() {
  std::error_code error;
  Folder folder = openFolder({}, error);
  return folder ? folder : std::make_shared<const FolderHandle>();
}

Folder openFolderBeneath(const Folder& parent, const fs::path& relative, std::error_code& error) {
  error.clear();
  Folder at = parent;
  for (const fs::path& name : relative) {
    if (name.empty() || name == ".") continue;
    auto folder = std::make_shared<FolderHandle>();
    folder->path = pathIn(*at, name);
#if MAP2LEVELDATA_POSIX
    // O_NOFOLLOW: a link met here fails with ELOOP instead of being followed.
    const int fd =
        openat(atDescriptor(*at), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      error = lastErrno();
      return nullptr;
    }
    folder->descriptor = fd;
#elif MAP2LEVELDATA_WINDOWS
    folder->handle = holdFolder(folder->path, true, error);
    if (folder->handle == nullptr) return nullptr;
#else
    std::error_code ignored;
    if (fs::is_symlink(fs::symlink_status(folder->path, ignored))) {
      error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
      return nullptr;
    }
    if (!fs::is_directory(folder->path, error)) {
      if (!error) error = std::make_error_code(std::errc::not_a_directory);
      return nullptr;
    }
#endif
    at = folder;
  }
  return at;
}

fs::path pathIn(const FolderHandle& folder, const fs::path& name) {
  return folder.path.empty() ? name : folder.path / name;
}

namespace {

#if MAP2LEVELDATA_WINDOWS
// What `path` is, through a link and a junction when `followLink`.
bool windowsEntryStatus(const fs::path& path, bool followLink, EntryStatus& status,
                        std::error_code& error) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD code = GetLastError();
    if (isNotFound(code)) return true;
    // Wine says so of a FIFO or a socket, which Windows itself has not.
    if (code == ERROR_INVALID_PARAMETER) {
      status.type = EntryType::Other;
      return true;
    }
    error = lastWindowsError();
    return false;
  }
  bool device = false;
  if (followLink) {
    // Attributes alone need no share rights, so a file held open elsewhere is looked at too.
    HANDLE handle = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      if (isNotFound(GetLastError())) return true;  // a link to nothing
      error = lastWindowsError();
      return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    device = GetFileType(handle) != FILE_TYPE_DISK;
    if (GetFileInformationByHandle(handle, &info)) attributes = info.dwFileAttributes;
    CloseHandle(handle);
  }
  if (!followLink && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    status.type = EntryType::Link;
  } else if (device) {
    status.type = EntryType::Other;
  } else {
    status.type =
        (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? EntryType::Directory : EntryType::Regular;
  }
  status.readOnly =
      status.type == EntryType::Regular && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  return true;
}
#endif

}  // namespace

bool entryStatus(const FolderHandle& folder, const fs::path& name, bool followLink,
                 EntryStatus& status, std::error_code& error) {
  status = EntryStatus{};
  error.clear();
#if MAP2LEVELDATA_POSIX
  struct stat info {};
  if (fstatat(atDescriptor(folder), name.c_str(), &info, followLink ? 0 : AT_SYMLINK_NOFOLLOW) !=
      0) {
    if (errno == ENOENT) return true;
    error = lastErrno();
    return false;
  }
  status.type = entryTypeOf(info.st_mode);
  // Without its owner's write bit, or not to be written by this user: a
  // file of someone else's in a folder of one's own could still be replaced.
  status.readOnly = status.type == EntryType::Regular &&
                    ((info.st_mode & S_IWUSR) == 0 ||
                     (faccessat(atDescriptor(folder), name.c_str(), W_OK, AT_EACCESS) != 0 &&
                      errno == EACCES));
  return true;
#elif MAP2LEVELDATA_WINDOWS
  return windowsEntryStatus(pathIn(folder, name), followLink, status, error);
#else
  const fs::path path = pathIn(folder, name);
  const fs::file_status found =
      followLink ? fs::status(path, error) : fs::symlink_status(path, error);
  if (error && found.type() != fs::file_type::not_found) return false;
  error.clear();
  status.type = entryTypeOf(found);
  status.readOnly = status.type == EntryType::Regular &&
                    (found.permissions() & fs::perms::owner_write) == fs::perms::none;
  return true;
#endif
}

bool listFolder(const FolderHandle& folder, std::vector<fs::path>& names, std::error_code& error) {
  names.clear();
  error.clear();
#if MAP2LEVELDATA_POSIX
  // A descriptor of its own: closedir closes it, and the folder's stays.
  const int fd = openat(atDescriptor(folder), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* listing = fd < 0 ? nullptr : fdopendir(fd);
  if (listing == nullptr) {
    error = lastErrno();
    if (fd >= 0) close(fd);
    return false;
  }
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(listing);
    if (entry == nullptr) break;
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  if (errno != 0) error = lastErrno();
  closedir(listing);
  return !error;
#else
  fs::directory_iterator entries(folder.path.empty() ? fs::path(".") : folder.path, error);
  // Stepped by hand: the range loop's step throws when a listing fails midway.
  for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
    names.push_back(entries->path().filename());
  }
  return !error;
#endif
}

bool realPathOf(const FolderHandle& folder, const fs::path& name, fs::path& real,
                std::error_code& error) {
  // A path is enough: callers decide by it, then open without following links.
  const fs::path path = pathIn(folder, name.empty() ? fs::path(".") : name);
#if MAP2LEVELDATA_WINDOWS
  // The standard library cannot read a link here; the system names what it opened.
  HANDLE handle = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = lastWindowsError();
    return false;
  }
  std::wstring buffer(32768, L'\0');
  const DWORD length =
      GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()),
                                FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (length == 0 || length >= buffer.size()) error = lastWindowsError();
  CloseHandle(handle);
  if (error) return false;
  buffer.resize(length);
  if (buffer.rfind(L"\\\\?\\UNC\\", 0) == 0) {
    buffer.replace(0, 8, L"\\\\");
  } else if (buffer.rfind(L"\\\\?\\", 0) == 0) {
    buffer.erase(0, 4);
  }
  real = buffer;
  return true;
#else
  real = fs::canonical(path, error);
  return !error;
#endif
}

namespace {

#if MAP2LEVELDATA_POSIX
// Opens for reading without blocking on a FIFO or a device, then checks
// what was opened and clears O_NONBLOCK again.
bool openForReading(const FolderHandle& folder, const fs::path& name, bool regularOnly,
                    NativeFile& file, std::int64_t& size, std::error_code& error) {
  const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | (regularOnly ? O_NONBLOCK : 0);
  int fd = -1;
  do {
    fd = openat(atDescriptor(folder), name.c_str(), flags);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    error = lastErrno();
    return false;
  }
  struct stat info {};
  const bool looked = fstat(fd, &info) == 0;
  if (looked && S_ISDIR(info.st_mode)) {
    error = std::make_error_code(std::errc::is_a_directory);
  } else if (looked && regularOnly && !S_ISREG(info.st_mode)) {
    error = std::make_error_code(std::errc::invalid_argument);
  } else if (!looked ||
             (regularOnly && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)) {
    error = lastErrno();
  } else {
    file.descriptor = fd;
    size = static_cast<std::int64_t>(info.st_size);
    return true;
  }
  close(fd);
  return false;
}
#elif MAP2LEVELDATA_WINDOWS
bool openForReading(const FolderHandle& folder, const fs::path& name, bool regularOnly,
                    NativeFile& file, std::int64_t& size, std::error_code& error) {
  // Without FILE_FLAG_BACKUP_SEMANTICS a folder does not open.
  HANDLE handle = CreateFileW(pathIn(folder, name).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = lastWindowsError();
    return false;
  }
  LARGE_INTEGER length{};
  if (regularOnly && GetFileType(handle) != FILE_TYPE_DISK) {
    error = std::make_error_code(std::errc::invalid_argument);
  } else if (GetFileType(handle) == FILE_TYPE_DISK && !GetFileSizeEx(handle, &length)) {
    error = lastWindowsError();
  } else {
    file.handle = handle;
    size = static_cast<std::int64_t>(length.QuadPart);
    return true;
  }
  CloseHandle(handle);
  return false;
}
#else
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
#endif

}  // namespace

bool openRegularFile(const FolderHandle& folder, const fs::path& name, NativeFile& file,
                     std::int64_t& size, std::error_code& error) {
  file = NativeFile{};
  size = 0;
  error.clear();
  EntryStatus status;
  // Look first, following a link, so that a FIFO is never even opened.
  if (!entryStatus(folder, name, true, status, error)) return false;
  if (status.type != EntryType::Regular) {
    error = status.type == EntryType::None
                ? std::make_error_code(std::errc::no_such_file_or_directory)
                : std::make_error_code(std::errc::invalid_argument);
    return false;
  }
  return openForReading(folder, name, true, file, size, error);
}

bool openFileForReading(const FolderHandle& folder, const fs::path& name, NativeFile& file,
                        std::error_code& error) {
  file = NativeFile{};
  error.clear();
  std::int64_t size = 0;
  return openForReading(folder, name, false, file, size, error);
}

bool readFromFile(NativeFile& file, char* data, std::size_t size, std::size_t& got,
                  std::error_code& error) {
  got = 0;
#if MAP2LEVELDATA_POSIX
  ssize_t n = -1;
  do {
    n = read(file.descriptor, data, std::min<std::size_t>(size, SSIZE_MAX));
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    error = lastErrno();
    return false;
  }
  got = static_cast<std::size_t>(n);
#elif MAP2LEVELDATA_WINDOWS
  // ReadFile takes a 32-bit count; a pipe whose writer has gone has ended.
  DWORD n = 0;
  const auto want = static_cast<DWORD>(std::min<std::size_t>(size, std::size_t{1} << 30));
  if (!ReadFile(static_cast<HANDLE>(file.handle), data, want, &n, nullptr)) {
    if (GetLastError() == ERROR_BROKEN_PIPE) return true;
    error = lastWindowsError();
    return false;
  }
  got = n;
#else
  got = std::fread(data, 1, size, file.file);
  if (got == 0 && std::ferror(file.file)) {
    error = std::make_error_code(std::errc::io_error);
    return false;
  }
#endif
  return true;
}

bool createNewFile(const FolderHandle& folder, const fs::path& name, NativeFile& file,
                   std::error_code& error) {
  file = NativeFile{};
  error.clear();
#if MAP2LEVELDATA_POSIX
  // O_EXCL: fail on any existing name, a symlink included; open(2) then never follows one.
  int fd = -1;
  do {
    fd = openat(atDescriptor(folder), name.c_str(),
                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    error = lastErrno();
    return false;
  }
  file.descriptor = fd;
  return true;
#elif MAP2LEVELDATA_WINDOWS
  // CREATE_NEW: fail on any existing name, a reparse point included.
  HANDLE handle =
      CreateFileW(pathIn(folder, name).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                  nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    error = code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS
                ? std::make_error_code(std::errc::file_exists)
                : std::error_code(static_cast<int>(code), std::system_category());
    return false;
  }
  file.handle = handle;
  return true;
#else
  // C's "x" mode: exclusive creation.
  file.file = std::fopen(pathIn(folder, name).string().c_str(), "wbx");
  if (file.file == nullptr) {
    error = lastErrno();
    return false;
  }
  return true;
#endif
}

bool writeToFile(NativeFile& file, const char* data, std::size_t size, std::error_code& error) {
  while (size > 0) {
#if MAP2LEVELDATA_POSIX
    // write(2) may take less than asked, and a signal may cut it short.
    const ssize_t n = write(file.descriptor, data, std::min<std::size_t>(size, SSIZE_MAX));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? lastErrno() : std::make_error_code(std::errc::io_error);
      return false;
    }
    const auto written = static_cast<std::size_t>(n);
#elif MAP2LEVELDATA_WINDOWS
    // WriteFile takes a 32-bit count.
    DWORD n = 0;
    const auto want = static_cast<DWORD>(std::min<std::size_t>(size, std::size_t{1} << 30));
    if (!WriteFile(static_cast<HANDLE>(file.handle), data, want, &n, nullptr) || n == 0) {
      error = lastWindowsError();
      return false;
    }
    const std::size_t written = n;
#else
    const std::size_t written = std::fwrite(data, 1, size, file.file);
    if (written == 0) {
      error = std::make_error_code(std::errc::io_error);
      return false;
    }
#endif
    data += written;
    size -= written;
  }
  return true;
}

void carryAccessOf([[maybe_unused]] const FolderHandle& folder,
                   [[maybe_unused]] const fs::path& existing, [[maybe_unused]] NativeFile& file) {
#if MAP2LEVELDATA_POSIX
  // The new file is the process's own with the default mode; the one it
  // replaces may have been closed to others, or belong to someone else.
  struct stat info {};
  if (fstatat(atDescriptor(folder), existing.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(info.st_mode)) {
    return;
  }
  const bool owned = fchown(file.descriptor, info.st_uid, info.st_gid) == 0;
  const bool grouped = owned || fchown(file.descriptor, static_cast<uid_t>(-1), info.st_gid) == 0;
  mode_t mode = info.st_mode & 0777;
  // In another group, the group's bits would let other people in.
  if (!grouped) mode &= ~static_cast<mode_t>(070);
  fchmod(file.descriptor, mode);
#elif MAP2LEVELDATA_WINDOWS
  // A new file inherits its folder's permissions, as the old one did unless
  // someone set its own; what Explorer shows of it are these marks.
  const DWORD old = GetFileAttributesW(pathIn(folder, existing).c_str());
  constexpr DWORD kKept =
      FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  if (old == INVALID_FILE_ATTRIBUTES || (old & kKept) == 0 ||
      (old & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
    return;
  }
  FILE_BASIC_INFO info{};
  const HANDLE handle = static_cast<HANDLE>(file.handle);
  if (!GetFileInformationByHandleEx(handle, FileBasicInfo, &info, sizeof info)) return;
  info.FileAttributes =
      (info.FileAttributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL)) | (old & kKept);
  SetFileInformationByHandle(handle, FileBasicInfo, &info, sizeof info);
#else
  // The standard library can copy permissions by path, not to an open file.
#endif
}

bool flushToDevice(NativeFile& file, std::error_code& error) {
#if MAP2LEVELDATA_POSIX
  // A closed file may still sit in the system's cache; only fsync puts it on the device.
  if (fsync(file.descriptor) != 0) {
    error = lastErrno();
    return false;
  }
#elif MAP2LEVELDATA_WINDOWS
  if (!FlushFileBuffers(static_cast<HANDLE>(file.handle))) {
    error = lastWindowsError();
    return false;
  }
#else
  // The standard library can hand the data to the system, not to the device.
  if (std::fflush(file.file) != 0) {
    error = std::make_error_code(std::errc::io_error);
    return false;
  }
#endif
  return true;
}

void startFlushToDevice([[maybe_unused]] NativeFile& file) {
#if defined(__linux__)
  // Writeback starts now, beside the work still to come; fsync waits for the rest.
  sync_file_range(file.descriptor, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
  // Elsewhere flushToDevice does it all at the end.
#endif
}

bool closeFile(NativeFile& file, std::error_code& error) {
  bool closed = true;
#if MAP2LEVELDATA_POSIX
  if (file.descriptor >= 0 && close(file.descriptor) != 0) {
    error = lastErrno();
    closed = false;
  }
#elif MAP2LEVELDATA_WINDOWS
  if (file.handle != nullptr && !CloseHandle(static_cast<HANDLE>(file.handle))) {
    error = lastWindowsError();
    closed = false;
  }
#else
  if (file.file != nullptr && std::fclose(file.file) != 0) {
    error = std::make_error_code(std::errc::io_error);
    closed = false;
  }
#endif
  file = NativeFile{};
  return closed;
}

bool renameInFolder(const FolderHandle& folder, const fs::path& from, const fs::path& to,
                    std::error_code& error) {
  error.clear();
#if MAP2LEVELDATA_POSIX
  if (renameat(atDescriptor(folder), from.c_str(), atDescriptor(folder), to.c_str()) != 0) {
    error = lastErrno();
    return false;
  }
  return true;
#else
  // Replaces a file at the destination on Windows too, where C's rename
  // refuses to; the folder is held, so the path stays in it.
  fs::rename(pathIn(folder, from), pathIn(folder, to), error);
  return !error;
#endif
}

bool removeInFolder(const FolderHandle& folder, const fs::path& name, std::error_code& error) {
  error.clear();
#if MAP2LEVELDATA_POSIX
  if (unlinkat(atDescriptor(folder), name.c_str(), 0) != 0) {
    error = lastErrno();
    return false;
  }
  return true;
#else
  return fs::remove(pathIn(folder, name), error);
#endif
}

std::vector<std::wstring> splitAtStrayQuotes(const std::vector<std::wstring>& arguments) {
  std::vector<std::wstring> split;
  const auto blank = [](wchar_t c) { return c == L' ' || c == L'\t'; };
  for (const std::wstring& argument : arguments) {
    if (argument.find(L'"') == std::wstring::npos) {
      split.push_back(argument);
      continue;
    }
    std::size_t start = 0;
    while (start <= argument.size()) {
      std::size_t end = argument.find(L'"', start);
      if (end == std::wstring::npos) end = argument.size();
      std::size_t first = start, last = end;
      while (first < last && blank(argument[first])) ++first;
      while (last > first && blank(argument[last - 1])) --last;
      if (last > first) split.push_back(argument.substr(first, last - first));
      start = end + 1;
    }
  }
  return split;
}

std::vector<fs::path> programArguments(int argc, char** argv) {
  std::vector<fs::path> arguments;
#if MAP2LEVELDATA_WINDOWS
  // argv holds the ANSI code page's rendering, which loses every other character.
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide != nullptr) {
    std::vector<std::wstring> given;
    for (int i = 1; i < count; ++i) given.emplace_back(wide[i]);
    LocalFree(wide);
    for (std::wstring& argument : splitAtStrayQuotes(given)) arguments.emplace_back(argument);
    return arguments;
  }
#endif
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return arguments;
}

std::string utf8Text(const fs::path& path) {
#if MAP2LEVELDATA_WINDOWS
  // WideCharToMultiByte turns a lone surrogate into U+FFFD where the
  // standard conversion would throw.
  const std::wstring& wide = path.native();
  if (wide.empty()) return {};
  const int length = static_cast<int>(wide.size());
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(std::max(size, 0)), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, text.data(), size, nullptr, nullptr);
  return text;
#else
  return path.string();
#endif
}

std::string consoleEncoded(const std::string& utf8) {
#if MAP2LEVELDATA_WINDOWS
  // A console shows its own code page; a pipe or a file gets UTF-8.
  DWORD mode = 0;
  const UINT codePage = GetConsoleOutputCP();
  if (utf8.empty() || !GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) || codePage == 0 ||
      codePage == CP_UTF8) {
    return utf8;
  }
  const int length = static_cast<int>(utf8.size());
  const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(std::max(units, 0)), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), units);
  const int size =
      WideCharToMultiByte(codePage, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(std::max(size, 0)), '\0');
  WideCharToMultiByte(codePage, 0, wide.data(), units, text.data(), size, nullptr, nullptr);
  return text;
#else
  return utf8;
#endif
}

std::string consoleText(const fs::path& path) {
  return consoleEncoded(printableText(utf8Text(path)));
}

bool runsInOwnConsoleWindow() {
#if MAP2LEVELDATA_WINDOWS
  // A console that Explorer opened for the program holds it alone; one of
  // Command Prompt or PowerShell holds the shell as well.
  DWORD processes[2] = {};
  return GetConsoleProcessList(processes, 2) == 1;
#else
  // Elsewhere a program started from a file manager has no console to keep.
  return false;
#endif
}

namespace {

// Standard output, or with `errors` standard error.
NativeFile standardFile(bool errors) {
  NativeFile file;
#if MAP2LEVELDATA_POSIX
  file.descriptor = errors ? STDERR_FILENO : STDOUT_FILENO;
#elif MAP2LEVELDATA_WINDOWS
  // Text mode would write a translated copy in pieces of about 2 KiB.
  _setmode(_fileno(errors ? stderr : stdout), _O_BINARY);
  const HANDLE handle = GetStdHandle(errors ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  if (handle != INVALID_HANDLE_VALUE) file.handle = handle;
#else
  file.file = errors ? stderr : stdout;
#endif
  return file;
}

}  // namespace

NativeFile standardOutputFile() {
  return standardFile(false);
}

NativeFile standardErrorFile() {
  return standardFile(true);
}
