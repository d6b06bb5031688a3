// Why a file is no level file: where, what was expected there and what was
// found. Shared by the line reader and the level file reader.
#pragma once

#include <cstdint>
#include <string>

struct LevelReadError {
  std::int64_t line = 0;
  std::string expected;
  std::string found;
  bool outOfMemory = false;  // the file may be one, but it does not fit this computer's memory
};

// "<name>: line 3: expected a number, found "x"."
inline std::string describeReadError(const std::string& fileName, const LevelReadError& error) {
  if (error.outOfMemory) return fileName + " is too large to read into this computer's memory.";
  return fileName + ": line " + std::to_string(error.line) + ": expected " + error.expected +
         ", found " + error.found + ".";
}
