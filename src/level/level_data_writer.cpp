/*
 * Writes the frame of a level file, while section bodies go straight into `writer.sink` between a
 * begin and an end call. Creating the file comes first, and closing or discarding it comes last.
 */
#include "level/level_data_writer.h"

bool createLevelFile(LevelDataWriter& writer, const NewFileOpener& open) {
  writer.file = open();
  // Built on the new file's own sink, so the file has to be opened first.
  writer.sink = makeLevelText(writer.file.sink);
  return sinkGiven(writer.file.sink);
}

void writeLevelLine(LevelDataWriter& writer, std::string_view text) {
  putText(writer.sink, text);
  putLevelLineEnd(writer.sink);
}

namespace {

void writeCountLine(LevelDataWriter& writer, std::string_view key, std::int32_t count) {
  putText(writer.sink, key);
  putChar(writer.sink, kKeySeparator);
  putInt(writer.sink, count);
  putLevelLineEnd(writer.sink);
}

}  // namespace

void writeInfoBlock(LevelDataWriter& writer, std::int32_t side) {
  beginSection(writer, SectionId::Info);
  // The map is square: a side of 40 gives "rowcount:40" and "colcount:40".
  writeCountLine(writer, kRowCountKey, side);
  writeCountLine(writer, kColCountKey, side);
  for (std::string_view line : kFixedInfoLines) writeLevelLine(writer, line);
  endSection(writer);
}

void beginSection(LevelDataWriter& writer, SectionId section) {
  putText(writer.sink, sectionKeyword(section));
  putChar(writer.sink, kSectionOpen);
  putLevelLineEnd(writer.sink);
}

void endSection(LevelDataWriter& writer) {
  writeLevelLine(writer, kSectionClose);
}

void endListSection(LevelDataWriter& writer) {
  // The last list line is still open here; without this end, "}" would join its entries and the
  // reader would not see the section close.
  putLevelLineEnd(writer.sink);
  endSection(writer);
}

void writeEmptySection(LevelDataWriter& writer, SectionId section) {
  beginSection(writer, section);
  endSection(writer);
}

FileOutcome closeLevelFile(LevelDataWriter& writer) {
  // Closing the text comes first, since its result tells `finish` whether the file is whole.
  const bool written = closeText(writer.sink);
  return writer.file.finish(written);
}

void discardLevelFile(LevelDataWriter& writer) {
  dropText(writer.sink);
  writer.file.finish(false);
}
