// The few things the standard library cannot do, each behind one call with a
// standard fallback: standard streams reopened when closed, a file created
// exclusively and flushed to the device, UTF-16 arguments and console text.
#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// Reopens a closed standard input, output or error on the null device, so
// that no file opened later takes a standard stream's place (and its text).
// Call it first thing.
void ensureStandardStreams();

// A file held open for writing by the system's own handle.
struct NativeFile {
  int descriptor = -1;        // POSIX
  void* handle = nullptr;     // Windows: a HANDLE
  std::FILE* file = nullptr;  // the standard fallback
};

inline bool isOpen(const NativeFile& file) {
  return file.descriptor >= 0 || file.handle != nullptr || file.file != nullptr;
}

// Creates `path` for writing, failing with std::errc::file_exists when
// anything at all has that name, a dangling symlink included: the file
// written is always one this call has just made.
bool createNewFile(const std::filesystem::path& path, NativeFile& file, std::error_code& error);

// Writes all `size` bytes, or fails with the system's reason.
bool writeToFile(NativeFile& file, const char* data, std::size_t size, std::error_code& error);

// Hands the file's data to the device (fsync, FlushFileBuffers), so that it
// survives a power cut once this returns.
bool flushToDevice(NativeFile& file, std::error_code& error);

// Asks the system to start writing what the file holds so far to the
// device, and returns at once: a long file then waits less at flushToDevice.
void startFlushToDevice(NativeFile& file);

// Closes the file; `file` is closed afterwards even when this fails.
bool closeFile(NativeFile& file, std::error_code& error);

// The program's arguments after its name. On Windows they come from the
// UTF-16 command line, so a path in any script survives.
std::vector<std::filesystem::path> programArguments(int argc, char** argv);

// A path as the console shows it: the console's code page on Windows, the
// bytes as they are elsewhere.
std::string consoleText(const std::filesystem::path& path);
