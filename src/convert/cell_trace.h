// How the section passes narrate a cell: its two bytes as signed numbers with
// nothing between them (bytes 4 and 1 print as 41), and the whole trace lines
// of the cells whose high byte is 0, as nearly every cell of a real map has,
// made once per pass by low byte and then copied.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "input/map_layer.h"
#include "text/fixed_text.h"
#include "text/text_sink.h"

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
// cell's bytes, `gap`, then `textOf(low)`.
template <typename TextOf>
std::vector<TraceLine> traceLinesByLowByte(std::string_view gap, TextOf&& textOf) {
  std::vector<TraceLine> lines(256);
  for (std::size_t low = 0; low < lines.size(); ++low) {
    const auto byte = static_cast<std::uint8_t>(low);
    std::string text = cellBytesText(CellBytes{byte, 0}, gap);
    text += textOf(byte);
    lines[low] = makeTraceLine(text);
  }
  return lines;
}
