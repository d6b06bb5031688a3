/*
 * Measures a level before it is drawn, gathering shape, codes, totals, heights and warnings into
 * one LevelSummary. The tiles grid decides which cells are drawn: heights and out-of-range values
 * are read only where a grid overlaps it, while the crystal and ore totals take in their whole
 * grids. Rows may differ in length, so cells are found through rowStart and rowLength and not by a
 * fixed width. The level itself is only read.
 */
#include "page/level_summary.h"

#include <algorithm>
#include <limits>

#include "level/tile_codes.h"
#include "text/counted.h"

namespace {

// A cell past the end of a short row counts as not solid. The length test has to come first, or
// the index would run past this row.
bool solidAt(const LevelGrid& tiles, std::size_t r, std::size_t c) {
  return c < rowLength(tiles, r) && valueAt(tiles.values, rowStart(tiles, r) + c) == kSolidRock;
}

// The solid-rock border at the right and the bottom, where the converter pads.
TileShape shapeOf(const LevelGrid& tiles) {
  TileShape shape;
  shape.rows = rowCount(tiles);
  shape.cells = tiles.values.count;
  for (std::size_t r = 0; r < shape.rows; ++r) {
    shape.cols = std::max(shape.cols, rowLength(tiles, r));
  }
  // A column joins the margin only if every row reaches it and holds solid rock there. With rows
  // of 5 and 4 cells, column 4 fails on the second row and marginCols stays 0. The loop's
  // condition keeps the subtraction from wrapping below zero when the whole grid is rock.
  while (shape.marginCols < shape.cols) {
    const std::size_t c = shape.cols - 1 - shape.marginCols;
    bool solid = true;
    for (std::size_t r = 0; r < shape.rows && solid; ++r) solid = solidAt(tiles, r, c);
    if (!solid) break;
    ++shape.marginCols;
  }
  // Only rows as long as the longest one can count. The two margins are measured independently, so
  // the corner belongs to both, and a full rectangle of rock gives both margins at their full
  // size.
  while (shape.marginRows < shape.rows) {
    const std::size_t r = shape.rows - 1 - shape.marginRows;
    bool solid = rowLength(tiles, r) == shape.cols;
    for (std::size_t c = 0; c < shape.cols && solid; ++c) solid = solidAt(tiles, r, c);
    if (!solid) break;
    ++shape.marginRows;
  }
  return shape;
}

// The sum is 64 bits wide, so it can pass the 32-bit limit. Values are added as stored, without
// the clamping that drawing applies.
std::int64_t gridSum(const LevelGrid& grid) {
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < grid.values.count; ++i) sum += valueAt(grid.values, i);
  return sum;
}

// How many of the drawn cells, those of the tiles grid, hold a value of
// `grid` outside [low, high].
std::int64_t cellsOutside(const LevelGrid& tiles, const LevelGrid& grid, std::int32_t low,
                          std::int32_t high) {
  std::int64_t outside = 0;
  // Only cells that both grids have are compared, and the row starts come from `grid`, whose rows
  // may be laid out differently from those of the tiles. A cell that `grid` lacks is not counted.
  const std::size_t rows = std::min(rowCount(tiles), rowCount(grid));
  for (std::size_t r = 0; r < rows; ++r) {
    const std::size_t start = rowStart(grid, r);
    const std::size_t cells = std::min(rowLength(tiles, r), rowLength(grid, r));
    for (std::size_t c = 0; c < cells; ++c) {
      const std::int32_t value = valueAt(grid.values, start + c);
      if (value < low || value > high) ++outside;
    }
  }
  return outside;
}

void warnOfClamping(const char* grid, std::int64_t cells, const char* range,
                    std::vector<std::string>& warnings) {
  // No cells means no warning, so the caller need not test the count first.
  if (cells == 0) return;
  warnings.push_back(std::string(grid) + ": " + std::to_string(cells) + " " +
                     std::string(plural(cells, "drawn cell holds", "drawn cells hold")) +
                     " a value outside " + range + ", shown at the nearest end of that range");
}

}  // namespace

LevelSummary summarizeLevel(const LevelFile& level) {
  LevelSummary s;
  const LevelGrid& tiles = level.tiles;
  s.shape = shapeOf(tiles);
  s.codes = indexCodes(tiles.values);
  s.crystals = gridSum(level.crystals);
  s.ore = gridSum(level.ore);
  s.landslides = entriesInFile(level.landslides);
  s.lavaSpread = entriesInFile(level.lavaSpread);

  // The limits start reversed so that the first cell sets both: a height of 12 gives 12 and 12. If
  // no cell is drawn they stay reversed, which the test after the loop turns into 0 and 0.
  s.heightLow = std::numeric_limits<std::int32_t>::max();
  s.heightHigh = std::numeric_limits<std::int32_t>::min();
  const std::size_t rows = std::min(rowCount(tiles), rowCount(level.height));
  for (std::size_t r = 0; r < rows; ++r) {
    const std::size_t start = rowStart(level.height, r);
    const std::size_t cells = std::min(rowLength(tiles, r), rowLength(level.height, r));
    for (std::size_t c = 0; c < cells; ++c) {
      // Clamped before it is compared, so the range is that of the heights as drawn: 40000 counts
      // as 32767.
      const std::int32_t height = std::clamp(valueAt(level.height.values, start + c),
                                             kLowestDrawnHeight, kHighestDrawnHeight);
      s.heightLow = std::min(s.heightLow, height);
      s.heightHigh = std::max(s.heightHigh, height);
    }
  }
  if (s.heightLow > s.heightHigh) s.heightLow = s.heightHigh = 0;

  // This assignment replaces the whole list, so it has to come before the page's own warnings are
  // added.
  s.warnings = level.warnings;
  if (s.codes.more) {
    s.warnings.push_back("tiles: more than 255 different codes; the rest are drawn as other");
  }
  // Each range is given twice, as limits and as text, and the two have to change together.
  warnOfClamping("height",
                 cellsOutside(tiles, level.height, kLowestDrawnHeight, kHighestDrawnHeight),
                 "-32768 to 32767", s.warnings);
  warnOfClamping("crystals", cellsOutside(tiles, level.crystals, 0, kMostDrawnResources),
                 "0 to 255", s.warnings);
  warnOfClamping("ore", cellsOutside(tiles, level.ore, 0, kMostDrawnResources), "0 to 255",
                 s.warnings);
  return s;
}
