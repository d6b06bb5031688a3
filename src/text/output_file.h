// A file that text is written into and that takes the place of an older one
// only once it is complete. Whoever makes it (a file on disk, a string in
// memory for the tests, a buffer in the browser) hands out its sink and
// says at its end how it went; the writers only write.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "text/byte_stream.h"

enum class FileEnd {
  InPlace,          // it has taken the destination's place
  KeptReadOnly,     // the destination is marked read-only, so it stays and the new file is gone
  KeptNotTheTools,  // a page or zip was to replace a file that is no page or zip of the tool's,
                    // which stays
  Failed,           // see the failure; the destination is as it was and the new file is gone
  Dropped,          // thrown away unfinished, on purpose
};

// The steps of putting a new file in place, as a failure names them.
enum class FileStep { Create, Write, Flush, Close, Rename };

// What a new file is called on its way: its destination's name and this,
// ".3fa9c2d1.partial", eight hexadecimal digits of `number`, so that two
// runs into one folder seldom draw the same name (each makes its own
// exclusively).
constexpr std::string_view kPartialSuffix = ".partial";
std::string partialSuffix(std::uint32_t number);

// "Writing leveldata.txt.3fa9c2d1.partial failed: No space left on device":
// `partial` and `destination` as the console shows them, `reason` the
// system's words without a full stop.
std::string failedStep(FileStep step, const std::string& partial, const std::string& destination,
                       const std::string& reason);

struct FileOutcome {
  FileEnd end = FileEnd::Failed;
  // When Failed, what failed and why, paths as the console shows them:
  // "Writing leveldata.txt.3fa9c2d1.partial failed: No space left on device".
  std::string failure;
};

// One new file on its way to its destination.
struct NewFile {
  ByteSink sink;        // where its bytes go; none when it could not be made
  std::string failure;  // why it could not be made
  // Call once. With `complete` (every byte reached the sink) it puts the
  // file in place; without, it throws the file away. The sink is gone
  // afterwards.
  std::function<FileOutcome(bool complete)> finish;
};

// Makes the new file for its destination, which the maker knows.
using NewFileOpener = std::function<NewFile()>;

// A new file that could not be made: its sink is none, and its end says why.
inline NewFile unmadeFile(const std::string& failure) {
  NewFile file;
  file.failure = failure;
  file.finish = [failure](bool) { return FileOutcome{FileEnd::Failed, failure}; };
  return file;
}
