#include "files/new_file.h"

#include <array>
#include <chrono>
#include <memory>
#include <random>
#include <streambuf>

#include "page/page_mark.h"
#include "text/stream_bytes.h"
#include "text/utf8.h"
#include "zip/zip_mark.h"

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
    // Once an error is set, nothing more is written. Returning 0 puts the stream above into a
    // failed state, and finishPartial reads the reason from `error`.
    if (error || !writeToFile(file, data, static_cast<std::size_t>(size), error)) return 0;
    sinceFlush += static_cast<std::size_t>(size);
    // The count restarts at 0, not at the remainder: writes of 3 MiB and 2 MiB reach 5 MiB, start
    // one flush, and the next 4 MiB are counted afresh.
    if (sinceFlush >= kFlushStep) {
      startFlushToDevice(file);
      sinceFlush = 0;
    }
    return size;
  }
  // No put area is ever set, so single characters put into the stream arrive here and go out as
  // writes of one byte.
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
  }
};

struct PartialFile {
  FileWriter writer;
  std::ostream stream{&writer};
  Folder folder;
  fs::path name;         // in the folder
  fs::path destination;  // in the folder
  ReplaceRule rule = ReplaceRule::AnyFile;
  bool finished = false;
  int watch = -1;  // removed should a signal end the program before it is finished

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
    removeInFolder(*folder, name, ignored);
    stopRemovingOnSignal(watch);
    finished = true;
  }
};

std::uint64_t randomNumber() {
  static std::mt19937_64 generator = [] {
    std::random_device device;
    // The clock is mixed in because some libraries' random_device gives the same sequence in every
    // run.
    const auto now = static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
    std::seed_seq seed{device(), device(), static_cast<unsigned>(now),
                       static_cast<unsigned>(now >> 32)};
    return std::mt19937_64(seed);
  }();
  return generator();
}

fs::path partialNameFor(const fs::path& destination, std::uint64_t number) {
  fs::path partial = destination;
  partial += partialSuffix(static_cast<std::uint32_t>(number));
  return partial;
}

// "Writing leveldata.txt.3fa9c2d1.partial failed: No space left on device".
std::string describeFailure(FileStep step, const PartialFile& file, const std::error_code& error) {
  return failedStep(step, consoleText(pathIn(*file.folder, file.name)),
                    consoleText(pathIn(*file.folder, file.destination)), reasonText(error));
}

// Turns a failed step into the outcome for the caller. It also marks the file finished, so the
// destructor does not try to remove it again.
FileOutcome failed(PartialFile& file, FileStep step, std::error_code error) {
  FileOutcome outcome{FileEnd::Failed, describeFailure(step, file, error)};
  file.throwAway();
  return outcome;
}

// Whether the file at the destination may not be replaced: one marked
// read-only, or, for a page, a file that is no page. Nothing blocks here: a
// FIFO in the way is no regular file and never opened.
FileEnd keptDestination(const PartialFile& file) {
  EntryStatus status;
  std::error_code error;
  if (!entryStatus(*file.folder, file.destination, false, status, error)) return FileEnd::InPlace;
  if (status.readOnly) return FileEnd::KeptReadOnly;
  if (file.rule == ReplaceRule::AnyFile || status.type == EntryType::None ||
      status.type == EntryType::Directory) {
    return FileEnd::InPlace;  // a folder in the way fails the rename, and says so
  }
  NativeFile old;
  std::int64_t size = 0;
  if (!openRegularFile(*file.folder, file.destination, old, size, error)) {
    return FileEnd::KeptNotTheTools;
  }
  // A page is known by its start, a zip by its end.
  const bool page = file.rule == ReplaceRule::OnlyAPage;
  const std::size_t wanted = page ? kPageHeadBytes : kZipMarkTailBytes;
  const std::uint64_t from = page || size < static_cast<std::int64_t>(wanted)
                                 ? 0
                                 : static_cast<std::uint64_t>(size) - wanted;
  std::array<char, std::max(kPageHeadBytes, kZipMarkTailBytes)> bytes{};
  std::size_t got = 0, total = 0;
  while (total < wanted &&
         readFromFileAt(old, from + total, bytes.data() + total, wanted - total, got, error) &&
         got > 0) {
    total += got;
  }
  closeFile(old, error);
  const std::string_view read(bytes.data(), total);
  const bool ours = page ? isToolPage(read) : isToolZip(read);
  return ours ? FileEnd::InPlace : FileEnd::KeptNotTheTools;
}

FileOutcome finishPartial(PartialFile& file, bool complete) {
  if (file.finished) return {FileEnd::Failed, "Finishing a file twice failed"};
  file.stream.flush();
  if (file.writer.error) return failed(file, FileStep::Write, file.writer.error);
  if (!complete) {
    file.throwAway();
    return {FileEnd::Dropped, {}};
  }
  std::error_code error;
  if (!flushToDevice(file.writer.file, error)) return failed(file, FileStep::Flush, error);
  // The old file is looked at only now, just before the rename: a flush to
  // a slow device takes seconds, and a file marked read-only meanwhile is
  // kept all the same.
  if (const FileEnd kept = keptDestination(file); kept != FileEnd::InPlace) {
    file.throwAway();
    return {kept, {}};
  }
  carryAccessOf(*file.folder, file.destination, file.writer.file);
  if (!closeFile(file.writer.file, error)) return failed(file, FileStep::Close, error);
  if (!renameInFolder(*file.folder, file.name, file.destination, error)) {
    return failed(file, FileStep::Rename, error);
  }
  stopRemovingOnSignal(file.watch);  // after the rename: its name is gone by then
  file.finished = true;
  return {FileEnd::InPlace, {}};
}

}  // namespace

NewFile openNewFileIn(const Folder& folder, const fs::path& name, ReplaceRule rule,
                      const PartialNumbers& numbers) {
  auto file = std::make_shared<PartialFile>();
  file->folder = folder;
  file->destination = name;
  file->rule = rule;
  std::error_code error;
  for (int attempt = 0; attempt < 16; ++attempt) {
    file->name = partialNameFor(name, numbers ? numbers() : randomNumber());
    if (createNewFile(*folder, file->name, file->writer.file, error)) {
      file->watch = removeOnSignal(*folder, file->name);
      break;
    }
    if (error != std::errc::file_exists) break;
  }
  if (!isOpen(file->writer.file)) {
    file->finished = true;  // nothing was made, so nothing is removed
    return unmadeFile(describeFailure(FileStep::Create, *file, error));
  }
  NewFile made;
  made.sink = streamSink(&file->stream);
  made.finish = [file](bool complete) { return finishPartial(*file, complete); };
  return made;
}

NewFile openNewFileOnDisk(const fs::path& destination, ReplaceRule rule) {
  std::error_code error;
  const Folder folder = openFolder(destination.parent_path(), error);
  if (!folder) {
    // This name is made for the message alone; no file is created.
    const fs::path partial = partialNameFor(destination, randomNumber());
    return unmadeFile(failedStep(FileStep::Create, consoleText(partial), {}, reasonText(error)));
  }
  return openNewFileIn(folder, destination.filename(), rule);
}

std::string reasonText(const std::error_code& error) {
  if (!error) return "no reason given";
  std::string text = error.message();
  // Strips repeatedly, since endings can combine: "Access is denied.\r\n" loses three characters.
  // A message with nothing left becomes "error 5" for code 5.
  while (!text.empty() &&
         (text.back() == '.' || text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  return text.empty() ? "error " + std::to_string(error.value()) : text;
}
