// The square output grid derived from the Surf.map header: the source size,
// each side padded to the next multiple of 8 strictly above it, and the side
// of every square grid in the level file.
#pragma once

#include <cstdint>

#include "input/map_layer.h"

struct GridGeometry {
  std::int32_t sourceWidth = 0;   // header byte 8, signed
  std::int32_t sourceHeight = 0;  // header byte 12, signed
  std::int32_t paddedWidth = 0;
  std::int32_t paddedHeight = 0;
  std::int32_t side = 0;  // the larger padded size
};

// size + 8 - (size rem 8), with the truncating remainder: 40 gives 48, 7 gives 8.
std::int32_t paddedSize(std::int32_t size);

// The geometry of header bytes 8 and 12, taken as signed bytes.
GridGeometry computeGridGeometry(std::uint8_t widthByte, std::uint8_t heightByte);

// Why a Surf.map header makes no map the grid passes can lay out.
enum class GeometryCheck {
  Usable,
  HeaderTooShort,  // no height byte
  ZeroWidth,       // the row end test would divide by 0
  NegativeSize,    // a width or height byte of 128 or more: no square grid
};

// The sizes a conversion accepts.
constexpr std::int32_t kMaxSourceSize = 127;
constexpr std::int32_t kMinSourceWidth = 1;
constexpr std::int32_t kMinSourceHeight = 0;

// Computes the geometry of `surf` and says whether a conversion can use it.
GeometryCheck gridGeometryFromSurf(const MapLayer& surf, GridGeometry& geometry);
