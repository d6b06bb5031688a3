// The layout that the tiles, height, crystals and ore grids share: each cell's
// value and ",", margin tokens and a line end at every row end, then margin
// rows. A section plugs in its per-cell step and its margin rule.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "convert/cell_walk.h"
#include "convert/grid_geometry.h"
#include "text/text_sink.h"

// How a grid fills its margin. Write it with designated initializers, as in
// MarginRule{.fixedToken = 38}.
struct MarginRule {
  std::int32_t fixedToken = 0;   // the margin token, unless repeatLastValue
  bool repeatLastValue = false;  // margins repeat the last cell value (height)
  std::int32_t extra = 0;        // one more margin column, row and row token (height)
  bool announcePadding = false;  // height's "Padding to the end of a line..." trace
};

inline void putGridToken(LevelText& level, std::int64_t value) {
  putInt(level, value);
  putChar(level, ',');
}

// `count` copies of `text` (none for a count below 1).
std::string repeatedText(std::string_view text, std::int64_t count);

// "v," as text.
std::string gridTokenText(std::int64_t value);

// Runs `walk` to its end. For every cell, `step(cell)` writes the cell's trace
// and returns the value to write. When the walk meets no cell, a repeated
// margin holds 0. A margin repeats one token, so its text is formatted once.
template <typename CellStep>
void writePaddedGrid(LevelText& level, ConsoleTrace& trace, const GridGeometry& geometry,
                     CellWalk walk, const MarginRule& rule, CellStep&& step) {
  const std::int64_t rowMargin = std::int64_t{geometry.side} - geometry.sourceWidth + rule.extra;
  const std::int64_t marginRows = std::int64_t{geometry.side} - geometry.sourceHeight + rule.extra;
  const std::int64_t marginRowTokens = std::int64_t{geometry.side} + rule.extra;

  const std::string dings = repeatedText("DING ", rowMargin);

  std::int32_t lastValue = 0;
  WalkCell cell;
  while (nextCell(walk, cell)) {
    lastValue = step(cell);
    putGridToken(level, lastValue);
    if (!cell.rowEnd) continue;
    const std::string token =
        gridTokenText(rule.repeatLastValue ? lastValue : rule.fixedToken);  // short: no heap
    for (std::int64_t i = 0; i < rowMargin; ++i) putText(level, token);
    if (rule.announcePadding) putText(trace, "\nPadding to the end of a line...");
    putText(trace, dings);
    if (rule.announcePadding) putChar(trace, '\n');
    putLevelLineEnd(level);
  }

  const std::string marginRow =
      repeatedText(gridTokenText(rule.repeatLastValue ? lastValue : rule.fixedToken),
                   marginRowTokens) +
      "\r\n";
  for (std::int64_t row = 0; row < marginRows; ++row) {
    putText(trace, "Row adding in y...\n");
    putText(level, marginRow);
  }
}
