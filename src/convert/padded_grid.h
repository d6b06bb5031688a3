// The layout that the tiles, height, crystals and ore grids share: each cell's
// value and ",", margin tokens and a line end at every row end, then margin
// rows. A section plugs in its per-cell step and its margin rule.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "convert/cell_trace.h"
#include "convert/cell_walk.h"
#include "convert/grid_geometry.h"
#include "level/level_text.h"
#include "text/text_sink.h"

// How a grid fills its margin. Write it with designated initializers, as in
// MarginRule{.fixedToken = 38}.
struct MarginRule {
  std::int32_t fixedToken = 0;   // the margin token, unless repeatLastValue
  bool repeatLastValue = false;  // margins repeat the last cell value (height)
  std::int32_t extra = 0;        // one more margin column, row and row token (height)
  bool announcePadding = false;  // height's "Padding to the end of a line..." trace
};

// A grid value's token, "v,".
inline NumberText gridToken(std::int32_t value) {
  return numberText(value, ',');
}

// `count` copies of `text` (none for a count below 1).
std::string repeatedText(std::string_view text, std::int64_t count);

// Runs `walk` to its end. For every cell, `step(cell)` writes the cell's trace
// and returns the gridToken of the value to write, by reference: it must stay
// valid until the next step. Tokens made once per value cost less than
// formatting a number whose length changes from cell to cell. When the walk
// meets no cell, a repeated margin holds 0.
template <typename CellStep>
void writePaddedGrid(LevelText& level, ConsoleTrace& trace, const GridGeometry& geometry,
                     CellWalk walk, const MarginRule& rule, CellStep&& step) {
  const std::int64_t rowMargin = std::int64_t{geometry.side} - geometry.sourceWidth + rule.extra;
  const std::int64_t marginRows = std::int64_t{geometry.side} - geometry.sourceHeight + rule.extra;
  const std::int64_t marginRowTokens = std::int64_t{geometry.side} + rule.extra;

  const std::string dings = repeatedText("DING ", rowMargin);

  const NumberText fixed = gridToken(rule.fixedToken);
  const NumberText none = gridToken(0);
  const NumberText* last = &none;
  WalkCell cell;
  while (nextCell(walk, cell)) {
    const NumberText& token = step(cell);
    last = &token;
    putFixedText(level, token);
    if (!cell.rowEnd) continue;
    const NumberText& margin = rule.repeatLastValue ? token : fixed;
    for (std::int64_t i = 0; i < rowMargin; ++i) putFixedText(level, margin);
    if (rule.announcePadding) putText(trace, "\nPadding to the end of a line...");
    putText(trace, dings);
    if (rule.announcePadding) putChar(trace, '\n');
    putLevelLineEnd(level);
  }

  const std::string marginRow =
      repeatedText(fixedTextView(rule.repeatLastValue ? *last : fixed), marginRowTokens) +
      std::string(kLevelLineEnd);
  for (std::int64_t row = 0; row < marginRows; ++row) {
    putText(trace, "Row adding in y...\n");
    putText(level, marginRow);
  }
}
