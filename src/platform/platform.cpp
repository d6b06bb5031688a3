#include "platform/platform.h"

#include <algorithm>
#include <cerrno>
#include <climits>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>
#define MAP2LEVELDATA_WINDOWS 1
#elif defined(__unix__) || defined(__APPLE__)
#if defined(__linux__) && !defined(_GNU_SOURCE)
#define _GNU_SOURCE  // sync_file_range
#endif
#include <fcntl.h>
#include <unistd.h>
#define MAP2LEVELDATA_POSIX 1
#endif

namespace {

[[maybe_unused]] std::error_code lastErrno() {
  return {errno, std::generic_category()};
}

}  // namespace

void ensureStandardStreams() {
#if MAP2LEVELDATA_POSIX
  // The lowest free descriptor is taken first, so a closed 0, 1 or 2 would
  // become the next file opened.
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
#else
  // Windows: files are written through handles of their own (createNewFile),
  // never through a C runtime descriptor that a closed stream could free.
#endif
}

bool createNewFile(const std::filesystem::path& path, NativeFile& file, std::error_code& error) {
  file = NativeFile{};
  error.clear();
#if MAP2LEVELDATA_POSIX
  // O_EXCL: fail on any existing name, a symlink included; open(2) then never follows one.
  int fd = -1;
  do {
    fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    error = lastErrno();
    return false;
  }
  file.descriptor = fd;
  return true;
#elif MAP2LEVELDATA_WINDOWS
  // CREATE_NEW: fail on any existing name, a reparse point included.
  HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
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
  file.file = std::fopen(path.string().c_str(), "wbx");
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
      error = std::error_code(static_cast<int>(GetLastError()), std::system_category());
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

bool flushToDevice(NativeFile& file, std::error_code& error) {
#if MAP2LEVELDATA_POSIX
  // A closed file may still sit in the system's cache; only fsync puts it on the device.
  if (fsync(file.descriptor) != 0) {
    error = lastErrno();
    return false;
  }
#elif MAP2LEVELDATA_WINDOWS
  if (!FlushFileBuffers(static_cast<HANDLE>(file.handle))) {
    error = std::error_code(static_cast<int>(GetLastError()), std::system_category());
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
    error = std::error_code(static_cast<int>(GetLastError()), std::system_category());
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

std::vector<std::filesystem::path> programArguments(int argc, char** argv) {
  std::vector<std::filesystem::path> arguments;
#if MAP2LEVELDATA_WINDOWS
  // argv holds the ANSI code page's rendering, which loses every other character.
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide != nullptr) {
    for (int i = 1; i < count; ++i) arguments.emplace_back(std::wstring(wide[i]));
    LocalFree(wide);
    return arguments;
  }
#endif
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return arguments;
}

std::string consoleText(const std::filesystem::path& path) {
#if MAP2LEVELDATA_WINDOWS
  // A console shows its own code page; a pipe or a file gets UTF-8.
  const std::wstring& wide = path.native();
  if (wide.empty()) return {};
  DWORD mode = 0;
  UINT codePage = CP_UTF8;
  if (GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) && GetConsoleOutputCP() != 0) {
    codePage = GetConsoleOutputCP();
  }
  const int length = static_cast<int>(wide.size());
  const int size =
      WideCharToMultiByte(codePage, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return path.string();
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(codePage, 0, wide.data(), length, text.data(), size, nullptr, nullptr);
  return text;
#else
  return path.string();
#endif
}
