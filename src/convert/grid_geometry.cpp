#include "convert/grid_geometry.h"

#include <algorithm>

std::int32_t paddedSize(std::int32_t size) {
  return size + 8 - size % 8;
}

GridGeometry computeGridGeometry(std::uint8_t widthByte, std::uint8_t heightByte) {
  GridGeometry g;
  g.sourceWidth = signedByte(widthByte);
  g.sourceHeight = signedByte(heightByte);
  g.paddedWidth = paddedSize(g.sourceWidth);
  g.paddedHeight = paddedSize(g.sourceHeight);
  g.side = std::max(g.paddedWidth, g.paddedHeight);
  return g;
}

GeometryCheck gridGeometryFromSurf(const MapLayer& surf, GridGeometry& geometry) {
  geometry = GridGeometry{};
  if (!surf.present || surf.size < kSizeHeaderSize) return GeometryCheck::HeaderTooShort;
  geometry = computeGridGeometry(surf.bytes.get()[kWidthByte], surf.bytes.get()[kHeightByte]);
  if (geometry.sourceWidth == 0) return GeometryCheck::ZeroWidth;
  // A negative size lays out grids that are not square and whose rows
  // disagree with rowcount; no such map is worth a level file.
  if (geometry.sourceWidth < 0 || geometry.sourceHeight < 0) return GeometryCheck::NegativeSize;
  return GeometryCheck::Usable;
}
