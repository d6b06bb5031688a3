// The platform's calls on Windows: folders held open by handle, so that they
// cannot be renamed while in use, files opened and created with CreateFileW,
// FlushFileBuffers, UTF-16 arguments and the console's code page.
#include "platform/platform.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <mutex>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>

#include "platform/platform_unit.h"

namespace fs = std::filesystem;

namespace {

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

}  // namespace

StandardStreams ensureStandardStreams() {
  StandardStreams closed;
  // Files are written through handles of their own (createNewFile), never
  // through a C runtime descriptor that a closed stream could free.
  const auto closedHandle = [](DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle == nullptr || handle == INVALID_HANDLE_VALUE;
  };
  closed.inputWasClosed = closedHandle(STD_INPUT_HANDLE);
  closed.outputWasClosed = closedHandle(STD_OUTPUT_HANDLE);
  closed.errorWasClosed = closedHandle(STD_ERROR_HANDLE);
  return closed;
}

FolderHandle::~FolderHandle() {
  if (handle != nullptr) CloseHandle(static_cast<HANDLE>(handle));
}

namespace {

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

}  // namespace

Folder openFolder(const fs::path& path, std::error_code& error) {
  error.clear();
  auto folder = std::make_shared<FolderHandle>();
  folder->path = path;
  folder->handle = holdFolder(path, false, error);
  if (folder->handle == nullptr) return nullptr;
  return folder;
}

Folder openFolderBeneath(const Folder& parent, const fs::path& relative, std::error_code& error) {
  error.clear();
  Folder at = parent;
  for (const fs::path& name : relative) {
    if (name.empty() || name == ".") continue;
    auto folder = std::make_shared<FolderHandle>();
    folder->path = pathIn(*at, name);
    folder->handle = holdFolder(folder->path, true, error);
    if (folder->handle == nullptr) return nullptr;
    at = folder;
  }
  return at;
}

namespace {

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

}  // namespace

bool entryStatus(const FolderHandle& folder, const fs::path& name, bool followLink,
                 EntryStatus& status, std::error_code& error) {
  status = EntryStatus{};
  error.clear();
  return windowsEntryStatus(pathIn(folder, name), followLink, status, error);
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
}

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

bool readFromFile(NativeFile& file, char* data, std::size_t size, std::size_t& got,
                  std::error_code& error) {
  got = 0;
  // ReadFile takes a 32-bit count; a pipe whose writer has gone has ended.
  DWORD n = 0;
  const auto want = static_cast<DWORD>(std::min<std::size_t>(size, std::size_t{1} << 30));
  if (!ReadFile(static_cast<HANDLE>(file.handle), data, want, &n, nullptr)) {
    if (GetLastError() == ERROR_BROKEN_PIPE) return true;
    error = lastWindowsError();
    return false;
  }
  got = n;
  return true;
}

bool readFromFileAt(NativeFile& file, std::uint64_t offset, char* data, std::size_t size,
                    std::size_t& got, std::error_code& error) {
  got = 0;
  // The offset goes in an OVERLAPPED; the handle is synchronous, so the read ends here.
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset & 0xffffffffu);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD n = 0;
  const auto want = static_cast<DWORD>(std::min<std::size_t>(size, std::size_t{1} << 30));
  if (!ReadFile(static_cast<HANDLE>(file.handle), data, want, &n, &at)) {
    if (GetLastError() == ERROR_HANDLE_EOF) return true;
    error = lastWindowsError();
    return false;
  }
  got = n;
  return true;
}

bool createNewFile(const FolderHandle& folder, const fs::path& name, NativeFile& file,
                   std::error_code& error) {
  file = NativeFile{};
  error.clear();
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
}

bool writeToFile(NativeFile& file, const char* data, std::size_t size, std::error_code& error) {
  while (size > 0) {
    // WriteFile takes a 32-bit count.
    DWORD n = 0;
    const auto want = static_cast<DWORD>(std::min<std::size_t>(size, std::size_t{1} << 30));
    if (!WriteFile(static_cast<HANDLE>(file.handle), data, want, &n, nullptr) || n == 0) {
      error = lastWindowsError();
      return false;
    }
    const std::size_t written = n;
    data += written;
    size -= written;
  }
  return true;
}

void carryAccessOf(const FolderHandle& folder, const fs::path& existing, NativeFile& file) {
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
}

bool flushToDevice(NativeFile& file, std::error_code& error) {
  if (!FlushFileBuffers(static_cast<HANDLE>(file.handle))) {
    error = lastWindowsError();
    return false;
  }
  return true;
}

void startFlushToDevice([[maybe_unused]] NativeFile& file) {
  // Elsewhere flushToDevice does it all at the end.
}

void adviseLargePages([[maybe_unused]] void* bytes, [[maybe_unused]] std::size_t size) {
  // Large pages need a privilege a map maker's account does not hold.
}

void widenPipe([[maybe_unused]] NativeFile& file) {
  // A pipe's size is for its maker to choose, when it makes it.
}

bool closeFile(NativeFile& file, std::error_code& error) {
  bool closed = true;
  if (file.handle != nullptr && !CloseHandle(static_cast<HANDLE>(file.handle))) {
    error = lastWindowsError();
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
  std::vector<fs::path> arguments;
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
  return argumentsAsGiven(argc, argv);
}

std::string utf8Text(const fs::path& path) {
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
}

std::string consoleEncoded(const std::string& utf8) {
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
}

bool runsInOwnConsoleWindow() {
  // A console that Explorer opened for the program holds it alone; one of
  // Command Prompt or PowerShell holds the shell as well.
  DWORD processes[2] = {};
  return GetConsoleProcessList(processes, 2) == 1;
}

bool setConsoleTitle(const std::string& title) {
  // The standard library has no console window to name.
  const int length = static_cast<int>(title.size());
  const int units = MultiByteToWideChar(CP_UTF8, 0, title.data(), length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(std::max(units, 0)), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, title.data(), length, wide.data(), units);
  return SetConsoleTitleW(wide.c_str()) != 0;
}

std::size_t consoleWindowColumns() {
  // The standard library knows no window's width.
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) return 0;
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  return columns > 0 ? static_cast<std::size_t>(columns) : 0;
}

// Standard output, or with `errors` standard error.
NativeFile standardFile(bool errors) {
  NativeFile file;
  // Text mode would write a translated copy in pieces of about 2 KiB.
  _setmode(_fileno(errors ? stderr : stdout), _O_BINARY);
  const HANDLE handle = GetStdHandle(errors ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  if (handle != INVALID_HANDLE_VALUE) file.handle = handle;
  return file;
}

namespace {

// The files to remove when the console ends the program: a few at a time
// (a level file and a page), by their whole paths.
constexpr int kWatches = 4;
constexpr int kFree = 0, kFilling = 1, kArmed = 2;
struct Watch {
  std::atomic<int> state{kFree};
  std::wstring path;
};
Watch watches[kWatches];

// The console calls this on a thread of its own. A file opened with
// FILE_SHARE_DELETE is removed once its handle closes, as the process ends;
// returning FALSE lets the default handler end it with the event's status.
BOOL WINAPI removeWatchedFiles(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      for (Watch& watch : watches) {
        if (watch.state.load() == kArmed) DeleteFileW(watch.path.c_str());
      }
      break;
    default: break;
  }
  return FALSE;
}

}  // namespace

int removeOnSignal(const FolderHandle& folder, const fs::path& name) {
  static std::once_flag installed;
  std::call_once(installed, [] { SetConsoleCtrlHandler(removeWatchedFiles, TRUE); });
  for (int i = 0; i < kWatches; ++i) {
    int expected = kFree;
    if (!watches[i].state.compare_exchange_strong(expected, kFilling)) continue;
    watches[i].path = pathIn(folder, name).wstring();
    watches[i].state.store(kArmed);
    return i;
  }
  return -1;
}

void stopRemovingOnSignal(int watch) {
  if (watch >= 0 && watch < kWatches) watches[watch].state.store(kFree);
}
