#include "convert/needs_look.h"

#include <algorithm>

namespace {

struct LookKindText {
  std::string_view name;
  LookWords words;
};

// In LookKind's order.
constexpr std::array<LookKindText, kLookKinds> kLookKindTexts{{
    {"tile", {"unknown tile", "unknown tiles", "Unknown tile: became ground"}},
    {"dugg",
     {"unknown Dugg value", "unknown Dugg values",
      "Unknown Dugg value on ground or dirt: became ground"}},
    {"slug",
     {"slug hole in lava or water", "slug holes in lava or water",
      "Slug hole in lava or water: became plain lava or water"}},
    {"wall",
     {"lava or water wall", "lava or water walls",
      "Lava or water wall: became plain lava or water"}},
    {"erosion",
     {"unknown erosion value", "unknown erosion values",
      "Unknown erosion value: became the tile without erosion"}},
    {"resource",
     {"resource code", "resource codes",
      "Unknown resource code: counted as no crystals and no ore"}},
    {"crystals25", {"code of 25 crystals", "codes of 25 crystals", "25 crystals: counted as 11"}},
    {"outside",
     {"edge mark", "edge marks",
      "Landslide or lava spread at the edge: its list names cells off the map"}},
}};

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

void keepListed(NeedsLook& looks, std::size_t index, std::int64_t column, std::int64_t row) {
  // Cells come in reading order within a pass, so most go at the end.
  const auto at =
      std::upper_bound(looks.first.begin(), looks.first.end(), index,
                       [](std::size_t i, const ListedCell& cell) { return i < cell.index; });
  looks.first.insert(at, {index, column, row});
  if (looks.first.size() > kMostLookCellsListed) looks.first.pop_back();
}

void listLook(NeedsLook& looks, std::int64_t cellNumber, std::int32_t sourceWidth) {
  // A walk of a width outside 1 to 127 never gets here: such a map is refused.
  const std::int64_t width = sourceWidth > 0 ? sourceWidth : 1;
  keepListed(looks, static_cast<std::size_t>(cellNumber - 1), (cellNumber - 1) % width,
             (cellNumber - 1) / width);
}

void noteLookAt(NeedsLook& looks, std::size_t index, std::int64_t column, std::int64_t row,
                LookKind kind) {
  if (markLook(looks, index, kind) && newlySeen(looks, index, kind) && listKeeps(looks, index)) {
    keepListed(looks, index, column, row);
  }
}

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
