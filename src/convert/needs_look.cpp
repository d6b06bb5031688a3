#include "convert/needs_look.h"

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

void listLook(NeedsLook& looks, std::int64_t cellNumber, std::int32_t sourceWidth, LookKind kind) {
  // A walk of a width outside 1 to 127 never gets here: such a map is refused.
  const std::int64_t width = sourceWidth > 0 ? sourceWidth : 1;
  looks.listed.push_back({(cellNumber - 1) % width, (cellNumber - 1) / width, kind});
}

void noteLookAt(NeedsLook& looks, std::size_t index, std::int64_t column, std::int64_t row,
                LookKind kind) {
  if (markLook(looks, index, kind) && looks.listed.size() < kMostLookCellsListed) {
    looks.listed.push_back({column, row, kind});
  }
}
