#include "files/new_file.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <streambuf>

#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

// Hands every write straight to the file: the text layer above buffers
// already. Keeps the first failure's reason. Every so many bytes it lets the
// device start on them, so that the flush before the rename is short.
struct FileWriter : std::streambuf {
  static constexpr std::size_t kFlushStep = std::size_t{4} << 20;
  NativeFile file;
  std::error_code error;
  std::size_t sinceFlush = 0;

  std::streamsize xsputn(const char* data, std::streamsize size) override {
    if (error || !writeToFile(file, data, static_cast<std::size_t>(size), error)) return 0;
    sinceFlush += static_cast<std::size_t>(size);
    if (sinceFlush >= kFlushStep) {
      startFlushToDevice(file);
      sinceFlush = 0;
    }
    return size;
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
  }
};

struct PartialFile {
  FileWriter writer;
  std::ostream stream{&writer};
  fs::path path;
  fs::path destination;
  bool finished = false;

  PartialFile() = default;
  PartialFile(const PartialFile&) = delete;
  PartialFile& operator=(const PartialFile&) = delete;
  // A run that ends without finishing leaves nothing behind.
  ~PartialFile() {
    if (!finished) throwAway();
  }
  void throwAway() {
    std::error_code ignored;
    if (isOpen(writer.file)) closeFile(writer.file, ignored);
    fs::remove(path, ignored);
    finished = true;
  }
};

std::uint64_t uniqueNumber() {
  static std::mt19937_64 generator = [] {
    std::random_device device;
    const auto now = static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
    std::seed_seq seed{device(), device(), static_cast<unsigned>(now),
                       static_cast<unsigned>(now >> 32)};
    return std::mt19937_64(seed);
  }();
  return generator();
}

fs::path partialPathFor(const fs::path& destination) {
  static constexpr char kDigits[] = "0123456789abcdef";
  const std::uint64_t number = uniqueNumber();
  std::string name = ".";
  for (int shift = 28; shift >= 0; shift -= 4) name += kDigits[(number >> shift) & 15];
  name += kPartialSuffix;
  fs::path partial = destination;
  partial += name;
  return partial;
}

// A file its owner has marked read-only: chmod a-w, or the Read-only box on Windows.
bool markedReadOnly(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(path, error);
  return !error && fs::is_regular_file(status) &&
         (status.permissions() & fs::perms::owner_write) == fs::perms::none;
}

FileOutcome failed(PartialFile& file, FileStep step, std::error_code error) {
  FileOutcome outcome{FileEnd::Failed, {step, file.path, file.destination, error}};
  file.throwAway();
  return outcome;
}

FileOutcome finishPartial(PartialFile& file, bool complete) {
  if (file.finished) return {FileEnd::Failed, {FileStep::Write, file.path, file.destination, {}}};
  file.stream.flush();
  if (file.writer.error) return failed(file, FileStep::Write, file.writer.error);
  if (!complete) {
    file.throwAway();
    return {FileEnd::Dropped, {}};
  }
  std::error_code error;
  if (!flushToDevice(file.writer.file, error)) return failed(file, FileStep::Flush, error);
  if (!closeFile(file.writer.file, error)) return failed(file, FileStep::Close, error);
  if (markedReadOnly(file.destination)) {
    file.throwAway();
    return {FileEnd::KeptReadOnly, {}};
  }
  // Replaces a file at the destination on Windows too, where C's rename
  // refuses to; a symlink there is replaced, not followed.
  fs::rename(file.path, file.destination, error);
  if (error) return failed(file, FileStep::Rename, error);
  file.finished = true;
  return {FileEnd::InPlace, {}};
}

}  // namespace

NewFile openNewFileOnDisk(const fs::path& destination) {
  auto file = std::make_shared<PartialFile>();
  file->destination = destination;
  NewFile made;
  std::error_code error;
  // A name taken by anything, even a dangling link, is passed over for another.
  for (int attempt = 0; attempt < 16; ++attempt) {
    file->path = partialPathFor(destination);
    if (createNewFile(file->path, file->writer.file, error)) break;
    if (error != std::errc::file_exists) break;
  }
  if (!isOpen(file->writer.file)) {
    file->finished = true;  // nothing was made, so nothing is removed
    made.failure = {FileStep::Create, file->path, destination, error};
    const FileFailure failure = made.failure;
    made.finish = [failure](bool) { return FileOutcome{FileEnd::Failed, failure}; };
    return made;
  }
  made.stream = &file->stream;
  made.finish = [file](bool complete) { return finishPartial(*file, complete); };
  return made;
}

std::string reasonText(const std::error_code& error) {
  if (!error) return "no reason given";
  std::string text = error.message();
  while (!text.empty() &&
         (text.back() == '.' || text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  return text.empty() ? "error " + std::to_string(error.value()) : text;
}

std::string describeFailure(const FileFailure& failure) {
  const std::string path = consoleText(failure.path);
  std::string what;
  switch (failure.step) {
    case FileStep::Create: what = "Making " + path; break;
    case FileStep::Write: what = "Writing " + path; break;
    case FileStep::Flush: what = "Flushing " + path + " to the disk"; break;
    case FileStep::Close: what = "Closing " + path; break;
    case FileStep::Rename:
      what = "Putting " + path + " in place of " + consoleText(failure.destination);
      break;
  }
  return what + " failed: " + reasonText(failure.error);
}
