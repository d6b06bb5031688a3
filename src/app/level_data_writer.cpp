#include "app/level_data_writer.h"

#include <system_error>

bool createLevelFile(LevelDataWriter& writer, const std::filesystem::path& path) {
  // std::remove would also take an empty folder away on some systems; a
  // folder is never ours to delete.
  std::error_code error;
  if (!std::filesystem::is_directory(path, error)) std::filesystem::remove(path, error);
  writer.file.open(path, std::ios::binary | std::ios::trunc);
  writer.stream = writer.file.is_open() ? &writer.file : nullptr;
  writer.sink = makeTextSink(writer.stream);
  return writer.stream != nullptr;
}

void attachLevelStream(LevelDataWriter& writer, std::ostream& stream) {
  writer.stream = &stream;
  writer.sink = makeTextSink(&stream);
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

void endSection(LevelDataWriter& writer) { writeLevelLine(writer, "}"); }

void endListSection(LevelDataWriter& writer) {
  putLevelLineEnd(writer.sink);
  endSection(writer);
}

void writeEmptySection(LevelDataWriter& writer, std::string_view keyword) {
  beginSection(writer, keyword);
  endSection(writer);
}

bool closeLevelFile(LevelDataWriter& writer) {
  flushTextSink(writer.sink);
  if (writer.stream == nullptr) return false;
  if (writer.file.is_open()) writer.file.close();
  const bool written = !writer.stream->fail();
  writer.stream = nullptr;
  return written;
}
