// What the page says of a level before it draws a cell: the tiles grid's
// shape and the solid-rock margin the converter adds, its codes, the
// totals, the range of heights, and the warnings, the page's own included:
// cells whose values the page's bytes cannot carry as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "level/level_file.h"
#include "page/code_index.h"

struct TileShape {
  std::size_t rows = 0;
  std::size_t cols = 0;  // the longest row
  std::size_t cells = 0;
  std::size_t marginRows = 0;  // solid rock at the bottom, whole rows of it
  std::size_t marginCols = 0;  // solid rock at the right, in every row
};

struct LevelSummary {
  TileShape shape;
  CodeIndex codes;
  std::int64_t crystals = 0;  // the sums of the grids
  std::int64_t ore = 0;
  std::size_t landslides = 0;  // list entries
  std::size_t lavaSpread = 0;
  std::int32_t heightLow = 0;  // over the drawn cells, as drawn
  std::int32_t heightHigh = 0;
  std::vector<std::string> warnings;
};

// A drawn cell carries its height in 16 bits and its crystals and ore in a
// byte each; a value beyond is drawn at the nearest end of that range.
constexpr std::int32_t kLowestDrawnHeight = -32768;
constexpr std::int32_t kHighestDrawnHeight = 32767;
constexpr std::int32_t kMostDrawnResources = 255;

LevelSummary summarizeLevel(const LevelFile& level);
