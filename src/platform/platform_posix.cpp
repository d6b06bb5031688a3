// The platform's calls on POSIX systems (Linux, the BSDs, macOS): folders
// held by descriptor and names looked up beneath them (openat and its
// kin), exclusive creation, fsync, and ownership carried with fchown.
#if defined(__linux__) && !defined(_GNU_SOURCE)
#define _GNU_SOURCE  // sync_file_range, declared only then
#endif
#include "platform/platform.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include "platform/platform_unit.h"

namespace fs = std::filesystem;

namespace {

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

}  // namespace

StandardStreams ensureStandardStreams() {
  StandardStreams closed;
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
  return closed;
}

FolderHandle::~FolderHandle() {
  if (descriptor >= 0) close(descriptor);
}

Folder openFolder(const fs::path& path, std::error_code& error) {
  error.clear();
  auto folder = std::make_shared<FolderHandle>();
  folder->path = path;
  const int fd = open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = lastErrno();
    return nullptr;
  }
  folder->descriptor = fd;
  return folder;
}

Folder openFolderBeneath(const Folder& parent, const fs::path& relative, std::error_code& error) {
  error.clear();
  Folder at = parent;
  for (const fs::path& name : relative) {
    if (name.empty() || name == ".") continue;
    auto folder = std::make_shared<FolderHandle>();
    folder->path = pathIn(*at, name);
    // O_NOFOLLOW: a link met here fails with ELOOP instead of being followed.
    const int fd =
        openat(atDescriptor(*at), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      error = lastErrno();
      return nullptr;
    }
    folder->descriptor = fd;
    at = folder;
  }
  return at;
}

bool entryStatus(const FolderHandle& folder, const fs::path& name, bool followLink,
                 EntryStatus& status, std::error_code& error) {
  status = EntryStatus{};
  error.clear();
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
  status.readOnly =
      status.type == EntryType::Regular &&
      ((info.st_mode & S_IWUSR) == 0 ||
       (faccessat(atDescriptor(folder), name.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES));
  return true;
}

bool listFolder(const FolderHandle& folder, std::vector<fs::path>& names, std::error_code& error) {
  names.clear();
  error.clear();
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
}

bool realPathOf(const FolderHandle& folder, const fs::path& name, fs::path& real,
                std::error_code& error) {
  // A path is enough: callers decide by it, then open without following links.
  const fs::path path = pathIn(folder, name.empty() ? fs::path(".") : name);
  real = fs::canonical(path, error);
  return !error;
}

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

namespace {

// A read(2) or pread(2) of at most `size` bytes, again when a signal cut it short.
template <typename Read>
bool readRetried(Read readSome, std::size_t size, std::size_t& got, std::error_code& error) {
  got = 0;
  ssize_t n = -1;
  do {
    n = readSome(std::min<std::size_t>(size, SSIZE_MAX));
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    error = lastErrno();
    return false;
  }
  got = static_cast<std::size_t>(n);
  return true;
}

}  // namespace

bool readFromFile(NativeFile& file, char* data, std::size_t size, std::size_t& got,
                  std::error_code& error) {
  return readRetried([&](std::size_t most) { return read(file.descriptor, data, most); }, size, got,
                     error);
}

bool readFromFileAt(NativeFile& file, std::uint64_t offset, char* data, std::size_t size,
                    std::size_t& got, std::error_code& error) {
  got = 0;
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return true;
  return readRetried(
      [&](std::size_t most) {
        return pread(file.descriptor, data, most, static_cast<off_t>(offset));
      },
      size, got, error);
}

bool createNewFile(const FolderHandle& folder, const fs::path& name, NativeFile& file,
                   std::error_code& error) {
  file = NativeFile{};
  error.clear();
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
}

bool writeToFile(NativeFile& file, const char* data, std::size_t size, std::error_code& error) {
  while (size > 0) {
    // write(2) may take less than asked, and a signal may cut it short.
    const ssize_t n = write(file.descriptor, data, std::min<std::size_t>(size, SSIZE_MAX));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? lastErrno() : std::make_error_code(std::errc::io_error);
      return false;
    }
    const auto written = static_cast<std::size_t>(n);
    data += written;
    size -= written;
  }
  return true;
}

void carryAccessOf(const FolderHandle& folder, const fs::path& existing, NativeFile& file) {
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
}

bool flushToDevice(NativeFile& file, std::error_code& error) {
  // A closed file may still sit in the system's cache; only fsync puts it on the device.
  if (fsync(file.descriptor) != 0) {
    error = lastErrno();
    return false;
  }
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

void adviseLargePages([[maybe_unused]] void* bytes, [[maybe_unused]] std::size_t size) {
#if defined(__linux__)
  // madvise: the standard library cannot ask for large pages. The advice
  // covers the small pages the buffer touches, as madvise takes whole pages;
  // below a few large pages it gains nothing.
  constexpr std::size_t kLargePage = std::size_t{2} << 20;
  if (size < 2 * kLargePage) return;
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(bytes) / page * page;
  const auto end = (reinterpret_cast<std::uintptr_t>(bytes) + size + page - 1) / page * page;
  if (end <= start) return;
  // The first page's own address, which lies before the buffer: only a number gives it.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  void* const first = reinterpret_cast<void*>(start);
  madvise(first, end - start, MADV_HUGEPAGE);
#if defined(MADV_POPULATE_WRITE)
  // The small pages at the ends, where the buffer meets no large page's
  // boundary, made in one call, not a fault each. A system older than the
  // call refuses it, and the read makes them.
  madvise(first, end - start, MADV_POPULATE_WRITE);
#endif
#endif
}

void widenPipe([[maybe_unused]] NativeFile& file) {
#if defined(F_SETPIPE_SZ)
  // fcntl: the standard library cannot size a pipe. A system that allows less
  // (its pipe-max-size, a user's share of pipe memory) keeps the pipe as it is.
  constexpr int kWidePipe = 1 << 20;
  const int size = fcntl(file.descriptor, F_GETPIPE_SZ);
  if (size >= 0 && size < kWidePipe) fcntl(file.descriptor, F_SETPIPE_SZ, kWidePipe);
#endif
}

bool closeFile(NativeFile& file, std::error_code& error) {
  bool closed = true;
  if (file.descriptor >= 0 && close(file.descriptor) != 0) {
    error = lastErrno();
    closed = false;
  }
  file = NativeFile{};
  return closed;
}

bool renameInFolder(const FolderHandle& folder, const fs::path& from, const fs::path& to,
                    std::error_code& error) {
  error.clear();
  if (renameat(atDescriptor(folder), from.c_str(), atDescriptor(folder), to.c_str()) != 0) {
    error = lastErrno();
    return false;
  }
  return true;
}

bool removeInFolder(const FolderHandle& folder, const fs::path& name, std::error_code& error) {
  error.clear();
  if (unlinkat(atDescriptor(folder), name.c_str(), 0) != 0) {
    error = lastErrno();
    return false;
  }
  return true;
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
  file.descriptor = errors ? STDERR_FILENO : STDOUT_FILENO;
  return file;
}

namespace {

// The files to remove on a signal: a few at a time (a level file and a
// page). A watch is taken (kFilling), filled, then armed; the handler reads
// armed ones only.
constexpr int kWatches = 4;
constexpr int kFree = 0, kFilling = 1, kArmed = 2;
struct Watch {
  std::atomic<int> state{kFree};
  int folder = AT_FDCWD;
  char name[512] = {};
};
Watch watches[kWatches];
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the watches");

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Only unlinkat and raise: both async-signal-safe. The handler is the
// signal's once (SA_RESETHAND), so the raise ends the program as the signal
// would have.
void removeWatchedFiles(int signal) {
  for (Watch& watch : watches) {
    if (watch.state.load() == kArmed) unlinkat(watch.folder, watch.name, 0);
  }
  raise(signal);
}

void handleEndingSignals() {
  struct sigaction action {};
  action.sa_handler = removeWatchedFiles;
  action.sa_flags = static_cast<int>(SA_RESETHAND);  // 0x80000000 on Linux
  sigemptyset(&action.sa_mask);
  for (const int signal : kEndingSignals) {
    struct sigaction old {};
    // A signal the caller ignores (nohup) stays ignored.
    if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
}

}  // namespace

int removeOnSignal(const FolderHandle& folder, const fs::path& name) {
  static std::once_flag installed;
  std::call_once(installed, handleEndingSignals);
  const std::string& text = name.native();
  if (text.size() >= sizeof(Watch::name)) return -1;
  for (int i = 0; i < kWatches; ++i) {
    int expected = kFree;
    if (!watches[i].state.compare_exchange_strong(expected, kFilling)) continue;
    watches[i].folder = atDescriptor(folder);
    std::memcpy(watches[i].name, text.c_str(), text.size() + 1);
    watches[i].state.store(kArmed);
    return i;
  }
  return -1;
}

void stopRemovingOnSignal(int watch) {
  if (watch >= 0 && watch < kWatches) watches[watch].state.store(kFree);
}
