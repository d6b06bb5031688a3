// The one order in which every section visits the source cells: byte offsets
// 16, 18, 20, ... below the common layer size, with a row end after every
// sourceWidth-th cell. Its length follows the layer size, never the header.
#pragma once

#include <cstdint>

#include "convert/grid_geometry.h"
#include "input/map_set.h"

struct WalkCell {
  std::int64_t offset = 0;      // byte offset of the cell in every layer
  std::int64_t cellNumber = 0;  // (offset - 14) / 2, from 1
  bool rowEnd = false;          // cellNumber rem sourceWidth is 0
};

struct CellWalk {
  std::int64_t nextOffset = kLayerHeaderSize;
  std::int64_t bound = 0;        // the common layer size
  std::int64_t cellNumber = 0;   // of the cell last yielded
  std::int64_t rowLength = 0;    // |sourceWidth|; 0 gives no row ends
  std::int64_t untilRowEnd = 0;  // cells left in the current row
};

// A fresh walk over `set`. A signed remainder is 0 exactly when the magnitude
// divides, so a countdown over |sourceWidth| serves negative widths as well.
inline CellWalk startCellWalk(const MapSet& set, const GridGeometry& geometry) {
  CellWalk walk;
  walk.bound = set.commonSize;
  walk.rowLength = geometry.sourceWidth < 0 ? -std::int64_t{geometry.sourceWidth}
                                            : std::int64_t{geometry.sourceWidth};
  walk.untilRowEnd = walk.rowLength;
  return walk;
}

// How many cells a walk over `set` yields.
inline std::int64_t walkLength(const MapSet& set) {
  return set.commonSize > kLayerHeaderSize ? (set.commonSize - kLayerHeaderSize + 1) / 2 : 0;
}

// Yields the next cell, or returns false after the last one. A trailing odd
// byte is a cell of its own; its missing high byte reads as 0 (cellAt).
inline bool nextCell(CellWalk& walk, WalkCell& cell) {
  if (walk.nextOffset >= walk.bound) return false;
  cell.offset = walk.nextOffset;
  cell.cellNumber = ++walk.cellNumber;
  walk.nextOffset += 2;
  cell.rowEnd = false;
  if (walk.rowLength > 0 && --walk.untilRowEnd == 0) {
    cell.rowEnd = true;
    walk.untilRowEnd = walk.rowLength;
  }
  return true;
}
