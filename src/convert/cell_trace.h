// How the section passes narrate a cell: its two bytes as signed numbers with
// nothing between them (bytes 4 and 1 print as 41), and the whole trace lines
// of the cells whose high byte is 0, as nearly every cell of a real map has,
// made once per pass by low byte and then copied.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "input/map_layer.h"
#include "text/fixed_text.h"
#include "text/text_sink.h"

// What stands between a cell's bytes and the words of its line in the
// resource and list passes.
constexpr std::string_view kPassGap = "    ";

inline void putCellBytes(ConsoleTrace& trace, CellBytes cell, std::string_view gap) {
  putSignedByte(trace, cell.low);
  putSignedByte(trace, cell.high);
  putText(trace, gap);
}

// The same text as a string, for trace lines made once and then copied.
inline std::string cellBytesText(CellBytes cell, std::string_view gap) {
  std::string text(signedByteText(cell.low));
  text += signedByteText(cell.high);
  text += gap;
  return text;
}

// Long enough for every line the passes make; a longer one is kept whole.
constexpr std::size_t kTraceLineBlock = 128;

// A trace line made once and copied many times.
struct TraceLine {
  FixedText<kTraceLineBlock> fixed;
  bool fits = false;
  std::string whole;  // when it does not fit the block
};

inline TraceLine makeTraceLine(std::string_view text) {
  TraceLine line;
  line.fits = makeFixedText(text, line.fixed);
  if (!line.fits) line.whole = std::string(text);
  return line;
}

inline void putTraceLine(ConsoleTrace& trace, const TraceLine& line) {
  if (line.fits) {
    putFixedText(trace, line.fixed);
  } else {
    putText(trace, line.whole);
  }
}

// The trace lines of the 256 cells whose high byte is 0, by low byte: the
// cell's bytes, `gap`, then the pass's text for that byte. Each is made the
// first time a cell needs it, so a pass makes only the lines its map uses.
struct LowByteLines {
  std::string_view gap;
  std::function<std::string(std::uint8_t)> textOf;
  std::array<const TraceLine*, 256> lineByLow{};  // nullptr: not made yet
  std::deque<TraceLine> lines;  // a line stays where it is while later ones are made
};

inline LowByteLines lowByteLines(std::string_view gap,
                                 std::function<std::string(std::uint8_t)> textOf) {
  return LowByteLines{gap, std::move(textOf), {}, {}};
}

// Makes the line of `low`, the first time a cell needs it.
const TraceLine& makeLowByteLine(LowByteLines& made, std::uint8_t low);

// Once a line is made, the lookup is inline: it runs once a cell.
inline const TraceLine& lowByteLine(LowByteLines& made, std::uint8_t low) {
  const TraceLine* line = made.lineByLow[low];
  return line != nullptr ? *line : makeLowByteLine(made, low);
}
