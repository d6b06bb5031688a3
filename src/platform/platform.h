// The few things the standard library cannot do, each behind one call with a
// standard fallback: standard streams reopened when closed, folders held
// open so that the names in them are looked up in that very folder, files
// read only when they are regular, created exclusively and flushed to the
// device, large pages and wide pipes for the largest maps, UTF-16 arguments
// and console text, the console's own window.
// One unit a system holds them (platform_posix.cpp, platform_windows.cpp,
// platform_standard.cpp); CMake builds the one for the system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// Which standard streams were closed when the program started.
struct StandardStreams {
  bool inputWasClosed = false;
  bool outputWasClosed = false;
  bool errorWasClosed = false;
};

// Reopens a closed standard input, output or error on the null device, so
// that no file opened later takes a standard stream's place (and its text),
// and says which were closed. Call it first thing.
StandardStreams ensureStandardStreams();

// A file held open by the system's own handle.
struct NativeFile {
  int descriptor = -1;        // POSIX
  void* handle = nullptr;     // Windows: a HANDLE
  std::FILE* file = nullptr;  // the standard fallback
};

inline bool isOpen(const NativeFile& file) {
  return file.descriptor >= 0 || file.handle != nullptr || file.file != nullptr;
}

// A folder held open. On POSIX every name in it is looked up relative to
// what was opened, so a folder renamed or swapped for a link meanwhile
// cannot send a file elsewhere; on Windows the folder is held so that it
// cannot be renamed or removed while it is open. `path` is the folder as it
// was named: messages show it, and the fallback works through it.
struct FolderHandle {
  int descriptor = -1;
  void* handle = nullptr;
  std::filesystem::path path;

  FolderHandle() = default;
  FolderHandle(const FolderHandle&) = delete;
  FolderHandle& operator=(const FolderHandle&) = delete;
  ~FolderHandle();
};
using Folder = std::shared_ptr<const FolderHandle>;

// Opens the folder at `path` (empty: the current folder), following links:
// a folder the user names is the user's choice.
Folder openFolder(const std::filesystem::path& path, std::error_code& error);

// The current folder, held open where it can be; where it cannot (a folder
// that may be passed through but not listed), names in it go by path.
Folder currentFolder();

// Opens `relative` in `parent` one name at a time and never through a link:
// a link on the way fails with std::errc::too_many_symbolic_link_levels.
Folder openFolderBeneath(const Folder& parent, const std::filesystem::path& relative,
                         std::error_code& error);

// The path of `name` in `folder` as messages show it.
std::filesystem::path pathIn(const FolderHandle& folder, const std::filesystem::path& name);

enum class EntryType { None, Regular, Directory, Link, Other };

struct EntryStatus {
  EntryType type = EntryType::None;  // None: nothing has that name
  bool readOnly = false;  // its owner may not write it, nor this user (Read-only on Windows)
};

// What `name` in `folder` is: the link itself unless `followLink`, and what
// the link names if it does (None for a link to nothing). False, with the
// system's reason, when that cannot be looked at.
bool entryStatus(const FolderHandle& folder, const std::filesystem::path& name, bool followLink,
                 EntryStatus& status, std::error_code& error);

// The names in `folder`, without "." and "..".
bool listFolder(const FolderHandle& folder, std::vector<std::filesystem::path>& names,
                std::error_code& error);

// The folder's real path, every link resolved.
bool realPathOf(const FolderHandle& folder, const std::filesystem::path& name,
                std::filesystem::path& real, std::error_code& error);

// Opens `name` in `folder` for reading, following a link. Unless it is a
// regular file (a FIFO, a socket, a device, a folder) it fails with
// std::errc::invalid_argument, and it never blocks to find out: a file
// swapped for a FIFO after the look is refused too. `size` is its length.
bool openRegularFile(const FolderHandle& folder, const std::filesystem::path& name,
                     NativeFile& file, std::int64_t& size, std::error_code& error);

// Opens `name` for reading whatever it is but a folder, as a user who names
// a file means it (a pipe included).
bool openFileForReading(const FolderHandle& folder, const std::filesystem::path& name,
                        NativeFile& file, std::error_code& error);

// Reads at most `size` bytes; `got` is 0 at the end of the file.
bool readFromFile(NativeFile& file, char* data, std::size_t size, std::size_t& got,
                  std::error_code& error);

// Reads at most `size` bytes from `offset` on, as a zip's directory and
// entries are read: the standard streams cannot seek a file held open by
// the system's handle. `got` is 0 at the end of the file.
bool readFromFileAt(NativeFile& file, std::uint64_t offset, char* data, std::size_t size,
                    std::size_t& got, std::error_code& error);

// Creates `name` in `folder` for writing, failing with
// std::errc::file_exists when anything at all has that name, a dangling
// link included: the file written is always one this call has just made.
bool createNewFile(const FolderHandle& folder, const std::filesystem::path& name, NativeFile& file,
                   std::error_code& error);

// Writes all `size` bytes, or fails with the system's reason. A device that
// takes part of a block gets the rest next, never the start again.
bool writeToFile(NativeFile& file, const char* data, std::size_t size, std::error_code& error);

// Gives `file` what of `existing` (a regular file in `folder`) a
// replacement should keep: on POSIX its permission bits, never wider, and
// its owner and group where the process may set them; on Windows its
// hidden, system and not-indexed marks. Anything else at `existing` gives
// nothing.
void carryAccessOf(const FolderHandle& folder, const std::filesystem::path& existing,
                   NativeFile& file);

// Hands the file's data to the device (fsync, FlushFileBuffers), so that it
// survives a power cut once this returns.
bool flushToDevice(NativeFile& file, std::error_code& error);

// Asks the system to start writing what the file holds so far to the
// device, and returns at once: a long file then waits less at flushToDevice.
void startFlushToDevice(NativeFile& file);

// Asks the system to back `size` bytes at `bytes`, about to be filled, with
// large pages where it can, and to make them ready in one call; elsewhere it
// does nothing. Each small page costs a fault when it is first written,
// which made reading a large map's layers ten times slower than the read
// itself.
void adviseLargePages(void* bytes, std::size_t size);

// Where `file` is a pipe, asks the system to let it hold 1 MiB, and returns
// at once; elsewhere it does nothing. A pipe of 64 KiB wakes its reader, and
// makes its writer wait, at every 64 KiB of a narration that runs to
// hundreds of megabytes.
void widenPipe(NativeFile& file);

// Closes the file; `file` is closed afterwards even when this fails.
bool closeFile(NativeFile& file, std::error_code& error);

// Renames `from` to `to` within `folder`, replacing what `to` names (a link
// there is replaced, not followed).
bool renameInFolder(const FolderHandle& folder, const std::filesystem::path& from,
                    const std::filesystem::path& to, std::error_code& error);

bool removeInFolder(const FolderHandle& folder, const std::filesystem::path& name,
                    std::error_code& error);

// Removes the file `name` in `folder` should the program be ended by Ctrl-C,
// a closed terminal or console window, or a polite kill (SIGINT, SIGTERM,
// SIGHUP; the console's events on Windows) while it is watched; the program
// then ends as that signal ends it. For a new file's partial file, from
// its making until it is renamed or removed: the run's own, and no other.
// The signal's side is async-signal-safe. Returns the watch, or -1 when
// every watch is taken (or the system gives no such call): then the file
// stays, as a kill leaves it.
int removeOnSignal(const FolderHandle& folder, const std::filesystem::path& name);
// Ends the watch; -1 does nothing.
void stopRemovingOnSignal(int watch);

// The program's arguments after its name. On Windows they come from the
// UTF-16 command line, so a path in any script survives, and an argument
// that a quoted folder's trailing backslash ran into the next is split again.
std::vector<std::filesystem::path> programArguments(int argc, char** argv);

// Windows reads `"C:\My Maps\" "D:\Other"` as one argument,
// `C:\My Maps" D:\Other`, since `\"` is a literal quote there. No Windows
// path holds a quote, so such an argument is split at each quote, with the
// blanks around it dropped.
std::vector<std::wstring> splitAtStrayQuotes(const std::vector<std::wstring>& arguments);

// A path as UTF-8 text, for pages and for names compared as text.
std::string utf8Text(const std::filesystem::path& path);

// A path as the console shows it: every control character escaped
// (printableText), in the console's code page on Windows and as UTF-8
// bytes elsewhere.
std::string consoleText(const std::filesystem::path& path);

// UTF-8 text in the console's code page (Windows), or as it is.
std::string consoleEncoded(const std::string& utf8);

// Whether the program has a console window of its own, as a double-click or
// a drop gives it on Windows: then a run that ends early waits for Enter, so
// that its message can be read before the window closes. False elsewhere.
bool runsInOwnConsoleWindow();

// Puts the UTF-8 `title` on the program's console window, so that a window
// a double-click opened says how the run went without a byte more on the
// console. False where there is no such window to name.
bool setConsoleTitle(const std::string& title);

// The columns of the program's console window as it is open now, so that a
// line is broken between words where the window would break it mid-word;
// 0 where no window says.
std::size_t consoleWindowColumns();

// Standard output and standard error as files to write to, never closed
// here. On Windows they are put into binary mode, so that a block handed to
// them goes out as one write and not as many small translated ones; the
// program writes the console's newline itself.
NativeFile standardOutputFile();
NativeFile standardErrorFile();

// The newline the console takes.
#if defined(_WIN32)
inline constexpr std::string_view kConsoleNewline = "\r\n";
#else
inline constexpr std::string_view kConsoleNewline = "\n";
#endif
