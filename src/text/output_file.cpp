/*
 * Words the name of a file on its way to its destination, and the message when one of the steps
 * there fails.
 */
#include "text/output_file.h"

#include "text/utf8.h"

std::string partialSuffix(std::uint32_t number) {
  std::string suffix = ".";
  // Highest digit first, leading zeros kept, so the length is fixed: 0x2a gives
  // ".0000002a.partial".
  for (int shift = 28; shift >= 0; shift -= 4) suffix += hexDigit(number >> shift);
  return suffix + std::string(kPartialSuffix);
}

std::string failedStep(FileStep step, const std::string& partial, const std::string& destination,
                       const std::string& reason) {
  std::string what;
  switch (step) {
    case FileStep::Create: what = "Making " + partial; break;
    case FileStep::Write: what = "Writing " + partial; break;
    case FileStep::Flush: what = "Flushing " + partial + " to the disk"; break;
    case FileStep::Close: what = "Closing " + partial; break;
    case FileStep::Rename: what = "Putting " + partial + " in place of " + destination; break;
  }
  return what + " failed: " + reason;
}
