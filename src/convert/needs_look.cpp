/*
 * Gives each kind of look its name and words, and keeps the capped list of cells that need one. A
 * noted cell is first marked in `seen`; if that was its first mark and the list would keep it, its
 * position goes into `first`, sorted by index. listedLooks later joins the two, taking positions
 * from `first` and kinds from `seen`.
 */
#include "convert/needs_look.h"

#include <algorithm>

namespace {

struct LookKindText {
  std::string_view name;
  LookWords words;
};

// In LookKind's order.
constexpr std::array<LookKindText, kLookKinds> kLookKindTexts{{
    {"tile",
     {"unknown tile", "unknown tiles", "Unknown tile: became ground",
      "Paint the terrain you meant in the old editor and convert again, or set the tile in the "
      "new game's editor."}},
    {"dugg",
     {"unknown Dugg value", "unknown Dugg values",
      "Unknown Dugg value on ground or dirt: became ground",
      "Set its cavern state in the old editor (wall, open, hidden, slug hole)."}},
    {"slug",
     {"slug hole in lava or water", "slug holes in lava or water",
      "Slug hole in lava or water: became plain lava or water",
      "A slug hole needs ground: move it onto ground or dirt, or place it in the new game's "
      "editor."}},
    {"wall",
     {"lava or water wall", "lava or water walls", "Lava or water wall: became plain lava or water",
      "If the lava or water was meant to be hidden, make it hidden (Dugg.map 2); if it was meant "
      "to be rock, paint rock."}},
    {"erosion",
     {"unknown erosion value", "unknown erosion values",
      "Unknown erosion value: became the tile without erosion",
      "Use one of the five erosion levels in the old editor, or set the pre-eroded tile in the "
      "new game's editor."}},
    {"resource",
     {"resource code", "resource codes", "Unknown resource code: counted as no crystals and no ore",
      "Give the cell one of the codes 1 to 20 (the table of resource codes), or place the "
      "crystals in the new game's editor."}},
    {"crystals25",
     {"code of 25 crystals", "codes of 25 crystals", "25 crystals: counted as 11",
      "If you want 25, set the cell's crystals to 25 in the new game's editor."}},
    {"outside",
     {"edge mark", "edge marks",
      "Landslide or lava spread at the edge: its list names cells off the map",
      "Move the mark one cell in, or leave it, knowing that its list names cells that do not "
      "exist."}},
}};

// Indexes the table by the enum's number with no bounds check, so a new kind needs its row at the
// same position and a larger kLookKinds.
const LookKindText& lookKindText(LookKind kind) {
  return kLookKindTexts[static_cast<std::size_t>(kind)];
}

}  // namespace

std::string_view lookKindName(LookKind kind) {
  return lookKindText(kind).name;
}

LookWords lookWords(LookKind kind) {
  return lookKindText(kind).words;
}

// Keeps `first` sorted by index, which listKeeps relies on when it compares with the last cell.
// Duplicates are not looked for: a cell passed twice would be listed twice.
void keepListed(NeedsLook& looks, std::size_t index, std::int64_t column, std::int64_t row) {
  // Cells come in reading order within a pass, so most go at the end.
  const auto at =
      std::upper_bound(looks.first.begin(), looks.first.end(), index,
                       [](std::size_t i, const ListedCell& cell) { return i < cell.index; });
  // The list may briefly hold 501 cells. If it is full and ends at index 900, a new cell 300 goes
  // in and 900 drops out.
  looks.first.insert(at, {index, column, row});
  if (looks.first.size() > kMostLookCellsListed) looks.first.pop_back();
}

void listLook(NeedsLook& looks, std::int64_t cellNumber, std::int32_t sourceWidth) {
  // A walk of a width outside 1 to 127 never gets here: such a map is refused.
  const std::int64_t width = sourceWidth > 0 ? sourceWidth : 1;
  // Cell numbers start at 1: with a width of 40, cell 43 has index 42, so column 2 and row 1.
  keepListed(looks, static_cast<std::size_t>(cellNumber - 1), (cellNumber - 1) % width,
             (cellNumber - 1) / width);
}

void noteLookAt(NeedsLook& looks, std::size_t index, std::int64_t column, std::int64_t row,
                LookKind kind) {
  // The order matters. markLook grows `seen` before newlySeen reads it, and its false stops a
  // repeat of a cell's single kind, which newlySeen would still take for new.
  if (markLook(looks, index, kind) && newlySeen(looks, index, kind) && listKeeps(looks, index)) {
    keepListed(looks, index, column, row);
  }
}

// Kinds are read now, not when the cell was listed, so one noted later on a listed cell shows too.
// A `seen` byte of 5 gives two entries, Tile and then Slug.
std::vector<LookCell> listedLooks(const NeedsLook& looks) {
  std::vector<LookCell> listed;
  for (const ListedCell& cell : looks.first) {
    for (std::size_t k = 0; k < kLookKinds; ++k) {
      if ((looks.seen[cell.index] & (1U << k)) != 0) {
        listed.push_back({cell.column, cell.row, static_cast<LookKind>(k)});
      }
    }
  }
  return listed;
}
