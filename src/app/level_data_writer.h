// The outer layout of leveldata.txt: the fixed info block, section headers and
// closers, the always-empty sections and the CR LF line ends. Section bodies
// are written by the converters straight into `sink`.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string_view>

#include "convert/text_sink.h"

constexpr std::string_view kLevelFileName = "leveldata.txt";

struct LevelDataWriter {
  std::ofstream file;               // the file on disk, when writing one
  std::ostream* stream = nullptr;   // where the text goes; nullptr when the file could not be made
  TextSink sink;
};

// Deletes `path` (a folder of that name is left alone), then creates it anew,
// empty. Returns false when it cannot be created; the run goes on regardless
// and the text is dropped.
bool createLevelFile(LevelDataWriter& writer, const std::filesystem::path& path);

// Writes into a caller's stream instead of a file.
void attachLevelStream(LevelDataWriter& writer, std::ostream& stream);

void writeInfoBlock(LevelDataWriter& writer, std::int32_t side);
void beginSection(LevelDataWriter& writer, std::string_view keyword);
void endSection(LevelDataWriter& writer);
void endListSection(LevelDataWriter& writer);  // ends the list line, then "}"
void writeEmptySection(LevelDataWriter& writer, std::string_view keyword);
void writeLevelLine(LevelDataWriter& writer, std::string_view text);

// Flushes and closes. Returns true when the file was made and every byte
// reached it.
bool closeLevelFile(LevelDataWriter& writer);
