/*
 * Writes the frame of leveldata.txt and looks after the new file from creation to replacement.
 * createLevelFile must come first: it points the sink at a string stream or at a partial file on
 * disk, and the section helpers append through that sink. A writer then ends with either
 * closeLevelFile or discardLevelFile, and both detach the sink from its stream.
 */
#include "app/level_data_writer.h"

bool createLevelFile(LevelDataWriter& writer, const LevelDestination& destination) {
  writer.destination = destination;
  std::ostream* stream = nullptr;
  if (destination.memory != nullptr) {
    // Clears text that an earlier use of the same writer may have left.
    writer.memoryFile.str({});
    stream = &writer.memoryFile;
  } else {
    writer.partialPath = openPartial(writer.file, destination.path);
    // If the open failed, stream stays null, and the sink is made without a target.
    if (writer.file.is_open()) stream = &writer.file;
  }
  writer.sink = makeLevelText(stream);
  return stream != nullptr;
}

void writeLevelLine(LevelDataWriter& writer, std::string_view text) {
  putText(writer.sink, text);
  putLevelLineEnd(writer.sink);
}

void writeInfoBlock(LevelDataWriter& writer, std::int32_t side) {
  writeLevelLine(writer, "info{");
  putText(writer.sink, "rowcount:");
  putInt(writer.sink, side);
  putLevelLineEnd(writer.sink);
  putText(writer.sink, "colcount:");
  putInt(writer.sink, side);
  putLevelLineEnd(writer.sink);
  writeLevelLine(writer,
                 "camerapos:Translation: X=2570.316 Y=3556.833 Z=-0.000 Rotation: P=-5.563599 "
                 "Y=-0.363403 R=0.000000 Scale X=1.000 Y=1.000 Z=1.000");
  writeLevelLine(writer, "cameraangle:0,45,0");
  writeLevelLine(writer, "biome:rock");
  writeLevelLine(writer, "}");
}

void beginSection(LevelDataWriter& writer, std::string_view keyword) {
  putText(writer.sink, keyword);
  writeLevelLine(writer, "{");
}

void endSection(LevelDataWriter& writer) {
  writeLevelLine(writer, "}");
}

void endListSection(LevelDataWriter& writer) {
  putLevelLineEnd(writer.sink);
  endSection(writer);
}

void writeEmptySection(LevelDataWriter& writer, std::string_view keyword) {
  beginSection(writer, keyword);
  endSection(writer);
}

bool closeLevelFile(LevelDataWriter& writer) {
  // Flushed before the check, so that written also covers the bytes still in the buffer.
  flushText(writer.sink);
  const bool written = sinkOpen(writer.sink);
  writer.sink.buffer.stream = nullptr;
  if (writer.destination.memory != nullptr) {
    // The caller's string is assigned only after a full write; otherwise it keeps its old
    // contents.
    if (written) *writer.destination.memory = std::move(writer.memoryFile).str();
    return written;
  }
  if (!writer.file.is_open()) return false;
  // Called even when written is false, so that the partial file is closed and dealt with in that
  // case too.
  return closeAndPutInPlace(writer.file, written, writer.partialPath, writer.destination.path);
}

void discardLevelFile(LevelDataWriter& writer) {
  // Drops the buffered text, so it cannot reach the stream later.
  writer.sink.buffer.used = 0;
  writer.sink.buffer.stream = nullptr;
  if (writer.file.is_open()) {
    writer.file.close();
    removePartial(writer.partialPath);
  }
}
