// The outer layout of leveldata.txt: the fixed info block, section headers
// and closers, the always-empty sections and the CR LF line ends. Section
// bodies are written by the converters straight into `sink`. The file itself
// is a NewFile, made by whatever opener the run is given, and takes the old
// file's place only once it is complete.
#pragma once

#include <cstdint>
#include <string_view>

#include "level/level_format.h"
#include "level/level_text.h"
#include "text/output_file.h"
#include "text/text_sink.h"

struct LevelDataWriter {
  NewFile file;
  LevelText sink;
};

// Starts a new, empty level file; the one it replaces stays as it is for
// now. Returns false when the file cannot be made (`writer.file.failure`
// says why); the run goes on regardless and the text is dropped.
bool createLevelFile(LevelDataWriter& writer, const NewFileOpener& open);

void writeInfoBlock(LevelDataWriter& writer, std::int32_t side);
void beginSection(LevelDataWriter& writer, SectionId section);
void endSection(LevelDataWriter& writer);
void endListSection(LevelDataWriter& writer);  // ends the list line, then "}"
void writeEmptySection(LevelDataWriter& writer, SectionId section);
void writeLevelLine(LevelDataWriter& writer, std::string_view text);

// Flushes the text, then puts the new file in place of the destination in
// one step (FileEnd::InPlace), unless a byte failed to reach it, the
// destination is marked read-only, or the rename fails; the destination is
// then as it was and the new file gone.
FileOutcome closeLevelFile(LevelDataWriter& writer);

// Throws an unfinished file away; the destination stays as it was.
void discardLevelFile(LevelDataWriter& writer);
