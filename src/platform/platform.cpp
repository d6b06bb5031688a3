// The platform's calls that are the same everywhere, over what each
// platform's unit gives (platform_unit.h).
#include "platform/platform.h"

#include <string>
#include <vector>

#include "platform/platform_unit.h"
#include "text/printable_text.h"

namespace fs = std::filesystem;

// An empty path stands for the current folder. If it cannot be opened the error is dropped and a
// handle with default fields is returned, so the result is never null. Its path is empty, and
// pathIn then gives the bare name.
Folder currentFolder() {
  std::error_code error;
  Folder folder = openFolder({}, error);
  return folder ? folder : std::make_shared<const FolderHandle>();
}

fs::path pathIn(const FolderHandle& folder, const fs::path& name) {
  return folder.path.empty() ? name : folder.path / name;
}

// The results are reset first, so a return before the opening leaves a closed file and size 0.
// Resetting `file` does not close it, so it must not hold an open file when handed in.
bool openRegularFile(const FolderHandle& folder, const fs::path& name, NativeFile& file,
                     std::int64_t& size, std::error_code& error) {
  file = NativeFile{};
  size = 0;
  error.clear();
  EntryStatus status;
  // Look first, following a link, so that a FIFO is never even opened.
  if (!entryStatus(folder, name, true, status, error)) return false;
  // Since links are followed, None also covers a link to nothing and is reported as a missing
  // file. A folder, FIFO or device gives invalid_argument instead.
  if (status.type != EntryType::Regular) {
    error = status.type == EntryType::None
                ? std::make_error_code(std::errc::no_such_file_or_directory)
                : std::make_error_code(std::errc::invalid_argument);
    return false;
  }
  // The name may come to mean something else after the look, so `true` has the opening itself
  // insist on a regular file.
  return openForReading(folder, name, true, file, size, error);
}

// Takes no look first and passes false, so a pipe is accepted. The size is needed only for the
// call and is dropped.
bool openFileForReading(const FolderHandle& folder, const fs::path& name, NativeFile& file,
                        std::error_code& error) {
  file = NativeFile{};
  error.clear();
  std::int64_t size = 0;
  return openForReading(folder, name, false, file, size, error);
}

std::vector<std::wstring> splitAtStrayQuotes(const std::vector<std::wstring>& arguments) {
  std::vector<std::wstring> split;
  const auto blank = [](wchar_t c) { return c == L' ' || c == L'\t'; };
  for (const std::wstring& argument : arguments) {
    // An argument without a quote is kept whole, even when it is empty or has blanks at its ends;
    // trimming applies only to the pieces of one that is split.
    if (argument.find(L'"') == std::wstring::npos) {
      split.push_back(argument);
      continue;
    }
    std::size_t start = 0;
    // For `a" b` the first piece is `a` and start becomes 2; the rest is trimmed to `b`, and start
    // becomes 5, past the size of 4, which ends the loop. A quote at the very end leaves start
    // equal to the size, and that last empty piece is dropped.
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

// The order matters: control characters are escaped while the text is still UTF-8, and only then
// is it put into the console's encoding.
std::string consoleText(const fs::path& path) {
  return consoleEncoded(printableText(utf8Text(path)));
}

NativeFile standardOutputFile() {
  return standardFile(false);
}

NativeFile standardErrorFile() {
  return standardFile(true);
}

// Works through folder.path and not through the open handle, so both names are looked up afresh by
// path.
bool renameByPath(const FolderHandle& folder, const fs::path& from, const fs::path& to,
                  std::error_code& error) {
  error.clear();
  fs::rename(pathIn(folder, from), pathIn(folder, to), error);
  return !error;
}

// fs::remove also returns false when nothing had that name, but then leaves `error` clear; a
// caller that must tell this from a failure has to look at `error`.
bool removeByPath(const FolderHandle& folder, const fs::path& name, std::error_code& error) {
  error.clear();
  return fs::remove(pathIn(folder, name), error);
}

// Starts at 1 to leave out the program's name, so an argc of 0 or 1 gives an empty list. Nothing
// is split at quotes here.
std::vector<fs::path> argumentsAsGiven(int argc, char** argv) {
  std::vector<fs::path> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return arguments;
}
