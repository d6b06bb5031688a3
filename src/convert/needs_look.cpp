#include "convert/needs_look.h"

std::string_view lookKindName(LookKind kind) {
  switch (kind) {
    case LookKind::Tile: return "tile";
    case LookKind::Dugg: return "dugg";
    case LookKind::Slug: return "slug";
    case LookKind::Wall: return "wall";
    case LookKind::Erosion: return "erosion";
    case LookKind::Resource: return "resource";
    case LookKind::Crystals25: return "crystals25";
    case LookKind::Outside: return "outside";
  }
  return {};
}

LookWords lookWords(LookKind kind) {
  switch (kind) {
    case LookKind::Tile: return {"unknown tile", "unknown tiles", "Unknown tile: became ground"};
    case LookKind::Dugg:
      return {"unknown Dugg value", "unknown Dugg values",
              "Unknown Dugg value on ground or dirt: became ground"};
    case LookKind::Slug:
      return {"slug hole in lava or water", "slug holes in lava or water",
              "Slug hole in lava or water: became plain lava or water"};
    case LookKind::Wall:
      return {"lava or water wall", "lava or water walls",
              "Lava or water wall: became plain lava or water"};
    case LookKind::Erosion:
      return {"unknown erosion value", "unknown erosion values",
              "Unknown erosion value: became the tile without erosion"};
    case LookKind::Resource:
      return {"resource code", "resource codes",
              "Unknown resource code: counted as no crystals and no ore"};
    case LookKind::Crystals25:
      return {"code of 25 crystals", "codes of 25 crystals", "25 crystals: counted as 11"};
    case LookKind::Outside:
      return {"edge mark", "edge marks",
              "Landslide or lava spread at the edge: its list names cells off the map"};
  }
  return {};
}

void noteLook(NeedsLook& looks, std::int64_t cellNumber, std::int32_t sourceWidth, LookKind kind) {
  // A walk of a width outside 1 to 127 never gets here: such a map is refused.
  const std::int64_t width = sourceWidth > 0 ? sourceWidth : 1;
  noteLookAt(looks, static_cast<std::size_t>(cellNumber - 1), (cellNumber - 1) % width,
             (cellNumber - 1) / width, kind);
}

void noteLookAt(NeedsLook& looks, std::size_t index, std::int64_t column, std::int64_t row,
                LookKind kind) {
  if (index >= looks.seen.size()) looks.seen.resize(index + 1);
  const auto bit = static_cast<std::uint8_t>(1U << static_cast<unsigned>(kind));
  std::uint8_t& kinds = looks.seen[index];
  if ((kinds & bit) != 0) return;
  if (kinds == 0) ++looks.cells;
  kinds = static_cast<std::uint8_t>(kinds | bit);
  ++looks.kinds[static_cast<std::size_t>(kind)];
  if (looks.listed.size() < kMostLookCellsListed) looks.listed.push_back({column, row, kind});
}
