// The cells that need a look as a page shows them, in its data's "looks":
// what the page can know of them, the count of each kind and what the port
// did with it, the cells listed (column, row, kind), and every such cell of
// the tiles grid as one bit, so that the drawing can mark them all. A page
// of a conversion knows every kind; a page of a level file alone knows only
// the marks whose lists leave the grid, which the file itself shows.
#pragma once

#include <cstdint>

#include "convert/needs_look.h"
#include "level/level_file.h"
#include "page/json_writer.h"

struct PageLooks {
  const NeedsLook* looks = nullptr;  // none: the page has no panel
  // Rows of the map this many cells long, as a conversion numbers its cells;
  // 0: the looks number the cells of the tiles grid, as outsideLooks does.
  std::int32_t width = 0;
  bool everyKind = true;  // false: only Outside could be known
};

// The looks of a level file alone: each landslide or lava-spread entry that
// names a cell off the tiles grid (a column or row below 0, or past the
// grid), noted at the cell of the grid nearest to it, which for a mark at
// the top or left edge is the mark's own.
NeedsLook outsideLooks(const LevelFile& level);

// "looks": {...}, as a member of the page's data; nothing without looks.
void writePageLooks(JsonWriter& w, const PageLooks& looks, const LevelGrid& tiles);
