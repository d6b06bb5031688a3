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

void noteLook(NeedsLook& looks, std::int64_t cellNumber, std::int32_t sourceWidth, LookKind kind) {
  ++looks.kinds[static_cast<std::size_t>(kind)];
  const auto index = static_cast<std::size_t>(cellNumber - 1);
  if (index >= looks.seen.size()) looks.seen.resize(index + 1);
  if (!looks.seen[index]) {
    looks.seen[index] = true;
    ++looks.cells;
  }
  if (looks.listed.size() < kMostLookCellsListed) {
    // A walk of a width outside 1 to 127 never gets here: such a map is refused.
    const std::int64_t width = sourceWidth > 0 ? sourceWidth : 1;
    looks.listed.push_back({(cellNumber - 1) % width, (cellNumber - 1) / width, kind});
  }
}
