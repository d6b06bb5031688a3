// A new file that takes an older one's place in one step, safe against a
// kill, a power cut and another run at the same time: it is created
// exclusively under a name of its own beside its destination, flushed to the
// device, and renamed over the destination only once it is complete.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <system_error>

// What was being done to a new file when it failed.
enum class FileStep { Create, Write, Flush, Close, Rename };

struct FileFailure {
  FileStep step = FileStep::Create;
  std::filesystem::path path;         // the new file
  std::filesystem::path destination;  // the file it was to replace
  std::error_code error;              // the system's reason
};

enum class FileEnd {
  InPlace,       // it has taken the destination's place
  KeptReadOnly,  // the destination is marked read-only, so it stays and the new file is gone
  Failed,        // see the failure; the destination is as it was and the new file is gone
  Dropped,       // thrown away unfinished, on purpose
};

struct FileOutcome {
  FileEnd end = FileEnd::Failed;
  FileFailure failure;  // when Failed
};

// One new file on its way to its destination.
struct NewFile {
  std::ostream* stream = nullptr;  // where its bytes go; nullptr when it could not be made
  FileFailure failure;             // why it could not be made
  // Call once. With `complete` (every byte reached the stream) it puts the
  // file in place; without, it throws the file away. The stream is gone
  // afterwards.
  std::function<FileOutcome(bool complete)> finish;
};

// Makes the new file for a destination: on disk, or in memory for the tests.
using NewFileOpener = std::function<NewFile(const std::filesystem::path& destination)>;

// On disk: "leveldata.txt.3fa9c2d1.partial" beside "leveldata.txt", a name
// no other run uses. A run that is killed leaves it behind; no later run
// uses it, and it may be deleted.
NewFile openNewFileOnDisk(const std::filesystem::path& destination);

constexpr std::string_view kPartialSuffix = ".partial";

// "Writing leveldata.txt.3fa9c2d1.partial failed: No space left on device",
// paths as the console shows them.
std::string describeFailure(const FileFailure& failure);

// The system's reason, without the trailing full stop or line end some
// systems give it.
std::string reasonText(const std::error_code& error);
