// Reading a level file (leveldata.txt) back: its counts, its four grids and
// its two coordinate lists. What it keeps grows with the input no faster
// than a few bytes a byte, whatever the input holds.
//
// Level file format (plain ASCII; lines end with CR LF, or LF alone; names
// in level_format.h):
//   a sequence of sections, each a header line "name{", body lines and a
//   closing line "}"; blank lines between sections are passed over.
//   info{                key:value lines; rowcount and colcount are numbers
//   tiles{, height{      grid rows: numbers, each followed by ","
//   resources{           "crystals:", its grid rows, "ore:", its grid rows
//   landslidefrequency{, lavaspread{
//                        list lines: a frequency, ":", then "column,row/" entries
//   any other section    passed over line by line
// Sections may come in any order. Each known one may appear once. A UTF-8
// byte order mark before the first line is passed over.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "level/compact_values.h"
#include "level/read_error.h"
#include "text/byte_stream.h"

struct LevelGrid {
  bool present = false;
  CompactValues values;            // every number, row after row
  CompactValues rowStarts;         // the index in `values` of each row's first number
  std::size_t rowsPassedOver = 0;  // rows past the rows kept (see readLevelFile), not read
};

inline std::size_t rowCount(const LevelGrid& grid) {
  return grid.rowStarts.count;
}
inline std::size_t rowStart(const LevelGrid& grid, std::size_t row) {
  return static_cast<std::size_t>(valueAt(grid.rowStarts, row));
}
inline std::size_t rowLength(const LevelGrid& grid, std::size_t row) {
  const std::size_t end = row + 1 < rowCount(grid) ? rowStart(grid, row + 1) : grid.values.count;
  return end - rowStart(grid, row);
}

// The lines of a list section, their entries one after another.
struct EventList {
  bool present = false;
  std::int64_t lineCount = 0;
  CompactValues frequencies;  // of each line that is not empty
  CompactValues columns;      // of every entry, in file order
  CompactValues rows;
  std::int64_t emptyLines = 0;                // lines that hold nothing at all
  std::vector<std::int64_t> firstEmptyLines;  // the numbers of the first few of them
  std::size_t entriesPassedOver = 0;          // entries on no kept row (see readLevelFile)
};

inline std::size_t entryCount(const EventList& list) {
  return list.columns.count;
}
// Every entry the file holds, kept or not.
inline std::size_t entriesInFile(const EventList& list) {
  return list.columns.count + list.entriesPassedOver;
}
inline std::size_t rowsInFile(const LevelGrid& grid) {
  return rowCount(grid) + grid.rowsPassedOver;
}

struct LevelFile {
  bool infoPresent = false;
  std::optional<std::int32_t> rowcount;
  std::optional<std::int32_t> colcount;
  LevelGrid tiles;
  LevelGrid height;
  bool resourcesPresent = false;
  LevelGrid crystals;
  LevelGrid ore;
  EventList landslides;
  EventList lavaSpread;
  bool byteOrderMark = false;  // it began with one, which was passed over
  std::uint64_t bytesRead = 0;
  // Shapes that a level file can have but that do not match its own
  // rowcount and colcount, or leave something out; each one line, a few
  // dozen at most.
  std::vector<std::string> warnings;
};

// Every row of every grid, and every list entry.
constexpr std::size_t kEveryRow = static_cast<std::size_t>(-1);

// Reads a whole level file. Returns false, with `error` set, for anything
// that is not a level file: empty, binary, no tiles section, an unclosed
// section, a token that is not a number. With `keptRows` it keeps that many
// rows of each grid (the height grid one more, as it is written) and the
// list entries on them, and passes over the rest unread but counted, so
// that what it keeps of a map with cells past its own grid does not grow
// with them; a file a converter wrote is read so, where its rows past the
// grid are known to be numbers.
bool readLevelFile(ByteSource in, LevelFile& level, LevelReadError& error,
                   std::size_t keptRows = kEveryRow);
