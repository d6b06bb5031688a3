// Decides a cell's tile code from its terrain (Surf.map), cavern state
// (Dugg.map) and erosion (Erod.map low byte), together with the text that
// narrates the decision. Pure: the same inputs always give the same result.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "convert/needs_look.h"
#include "level/tile_codes.h"

struct TileClassification {
  TileCode code = 0;
  // The classification text, as pieces written one after another. All point
  // at static text, so classifying allocates nothing.
  std::array<std::string_view, 3> text;
  // Set where the code is a default or a guess: the cell needs a look.
  std::optional<LookKind> look;
};

// surfValue and duggValue are whole 16-bit cells (low + 256 * high), so a
// cell with a nonzero high byte matches no listed value.
TileClassification classifyTile(std::int32_t surfValue, std::int32_t duggValue,
                                std::int8_t erodByte);
