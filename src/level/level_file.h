// Reading a level file (leveldata.txt) back: its info keys, its four grids,
// its two coordinate lists and whatever other sections it has.
//
// Level file format (plain ASCII; lines end with CR LF, or LF alone):
//   a sequence of sections, each a header line "name{", body lines and a
//   closing line "}"; blank lines between sections are passed over.
//   info{                key:value lines; rowcount and colcount are numbers
//   tiles{, height{      grid rows: numbers, each followed by ","
//   resources{           "crystals:", its grid rows, "ore:", its grid rows
//   landslidefrequency{, lavaspread{
//                        list lines: a frequency, ":", then "column,row/" entries
//   any other section    kept line by line, not read
// Sections may come in any order. Each known one may appear once.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "level/compact_values.h"

struct LevelGrid {
  bool present = false;
  std::int64_t firstLine = 0;          // the line of its header, or of its label
  CompactValues values;                // every number, row after row
  std::vector<std::size_t> rowStarts;  // the index in `values` of each row's first number
};

inline std::size_t rowCount(const LevelGrid& grid) {
  return grid.rowStarts.size();
}
inline std::size_t rowLength(const LevelGrid& grid, std::size_t row) {
  const std::size_t end =
      row + 1 < grid.rowStarts.size() ? grid.rowStarts[row + 1] : grid.values.count;
  return end - grid.rowStarts[row];
}

// One line of a list section: its frequency and its entries.
struct EventLine {
  std::int64_t line = 0;
  bool empty = true;  // the line holds nothing at all, not even a frequency
  std::int32_t frequency = 0;
  CompactValues columns;
  CompactValues rows;
};

struct EventList {
  bool present = false;
  std::vector<EventLine> lines;
};

std::size_t entryCount(const EventList& list);

struct InfoEntry {
  std::string key;
  std::string value;
};

// A section that is not drawn: the always-empty ones and any unknown one.
struct OtherSection {
  std::string name;
  std::int64_t line = 0;
  std::vector<std::string> lines;
};

struct LevelFile {
  bool infoPresent = false;
  std::vector<InfoEntry> info;
  std::optional<std::int32_t> rowcount;
  std::optional<std::int32_t> colcount;
  LevelGrid tiles;
  LevelGrid height;
  bool resourcesPresent = false;
  LevelGrid crystals;
  LevelGrid ore;
  EventList landslides;
  EventList lavaSpread;
  std::vector<OtherSection> otherSections;  // in file order
  // Shapes that a level file can have but that do not match its own
  // rowcount and colcount, or leave something out; each one line.
  std::vector<std::string> warnings;
};

// Why a file is no level file: where, what was expected there and what was found.
struct LevelReadError {
  std::int64_t line = 0;
  std::string expected;
  std::string found;
};

// Reads a whole level file. Returns false, with `error` set, for anything
// that is not a level file: empty, binary, no tiles section, an unclosed
// section, a token that is not a number.
bool readLevelFile(std::istream& in, LevelFile& level, LevelReadError& error);

// "<name>: line 3: expected a number, found "x"."
std::string describeReadError(const std::string& fileName, const LevelReadError& error);
