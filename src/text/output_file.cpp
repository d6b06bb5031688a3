/*
 * Words a failed step and the system's reason as one message; only a failed rename names the
 * destination as well.
 */
#include "text/output_file.h"

std::string failedStep(FileStep step, const std::string& partial, const std::string& destination,
                       const std::string& reason) {
  std::string what;
  // A new FileStep needs its case here, or the message starts with " failed".
  switch (step) {
    case FileStep::Create: what = "Making " + partial; break;
    case FileStep::Write: what = "Writing " + partial; break;
    case FileStep::Flush: what = "Flushing " + partial + " to the disk"; break;
    case FileStep::Close: what = "Closing " + partial; break;
    case FileStep::Rename: what = "Putting " + partial + " in place of " + destination; break;
  }
  return what + " failed: " + reason;
}
