/*
 * Builds the trace line for one low byte, with high byte 0, and records its address for later
 * lookups.
 */
#include "convert/cell_trace.h"

const TraceLine& makeLowByteLine(LowByteLines& made, std::uint8_t low) {
  const TraceLine& line = made.lines.emplace_back(
      makeTraceLine(cellBytesText(CellBytes{low, 0}, made.gap) + made.textOf(low)));
  made.lineByLow[low] = &line;
  return line;
}
