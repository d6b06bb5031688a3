// Decides a cell's tile code from its terrain (Surf.map), cavern state
// (Dugg.map) and erosion (Erod.map low byte), together with the text that
// narrates the decision. Pure: the same inputs always give the same result.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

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

struct TileClassification {
  TileCode code = 0;
  // The classification text, as pieces written one after another. All point
  // at static text, so classifying allocates nothing.
  std::array<std::string_view, 3> text;
};

// surfValue and duggValue are whole 16-bit cells (low + 256 * high), so a
// cell with a nonzero high byte matches no listed value.
TileClassification classifyTile(std::int32_t surfValue, std::int32_t duggValue,
                                std::int8_t erodByte);
