// The outer layout of leveldata.txt: the fixed info block, section headers and
// closers, the always-empty sections and the CR LF line ends. Section bodies
// are written by the converters straight into `sink`. A new file is written
// beside the old one and put in its place only once it is complete.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "files/replace_file.h"
#include "text/text_sink.h"

constexpr std::string_view kLevelFileName = "leveldata.txt";

// Where a finished level file goes: a file on disk, or a string that stands
// for one (tests, fuzzing). Either is replaced only by a complete file.
struct LevelDestination {
  std::filesystem::path path{kLevelFileName};
  std::string* memory = nullptr;  // when set, the file lives here instead of on disk
};

struct LevelDataWriter {
  LevelDestination destination;
  std::filesystem::path partialPath;  // on disk: the file being written
  std::ofstream file;
  std::ostringstream memoryFile;  // in memory: the file being written
  LevelText sink;
};

// Starts a new, empty level file for `destination`, which is left as it is.
// Returns false when the file cannot be made; the run goes on regardless and
// the text is dropped.
bool createLevelFile(LevelDataWriter& writer, const LevelDestination& destination);

void writeInfoBlock(LevelDataWriter& writer, std::int32_t side);
void beginSection(LevelDataWriter& writer, std::string_view keyword);
void endSection(LevelDataWriter& writer);
void endListSection(LevelDataWriter& writer);  // ends the list line, then "}"
void writeEmptySection(LevelDataWriter& writer, std::string_view keyword);
void writeLevelLine(LevelDataWriter& writer, std::string_view text);

// Flushes and closes the new file, then puts it in place of the destination
// with one rename that replaces what is there (a symlink is replaced, not
// followed). Returns true when every byte reached the file and it is in
// place; otherwise the destination is as it was and the new file is gone.
bool closeLevelFile(LevelDataWriter& writer);

// Closes and removes an unfinished file; the destination stays as it was.
void discardLevelFile(LevelDataWriter& writer);
