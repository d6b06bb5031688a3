// The tile codes of a level file's tiles grid, shared by the converter that
// writes them and the preview that draws them.
#pragma once

#include <cstdint>

using TileCode = std::int32_t;

// The codes of the tiles grid.
constexpr TileCode kGround = 1;
constexpr TileCode kLava = 6;
constexpr TileCode kPreEroded4 = 7;
constexpr TileCode kPreEroded3 = 8;
constexpr TileCode kPreEroded2 = 9;
constexpr TileCode kPreEroded1 = 10;
constexpr TileCode kWater = 11;
constexpr TileCode kSlugHole = 12;
constexpr TileCode kDirtWall = 26;
constexpr TileCode kLooseRock = 30;
constexpr TileCode kHardRock = 34;
constexpr TileCode kSolidRock = 38;  // also every margin cell
constexpr TileCode kCrystalSeam = 42;
constexpr TileCode kOreSeam = 46;
constexpr TileCode kRechargeSeam = 50;

// A hidden tile is its open counterpart plus 100: 101 hidden ground, 106
// hidden lava and so on.
constexpr TileCode kHiddenOffset = 100;
constexpr TileCode hiddenTile(TileCode open) {
  return open + kHiddenOffset;
}
