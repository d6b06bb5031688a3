// What each tile code of a tiles grid is, for the preview: a name and a
// colour for every open kind, and whether the code plus 100 is its hidden
// counterpart. The page's legend, colours and hidden corners come from this
// table alone, so a new tile kind is one row here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "level/tile_codes.h"

struct TileKind {
  TileCode code = 0;
  std::string_view name;
  std::string_view colour;  // "#rrggbb"
  bool hides = false;       // hiddenTile(code) is this kind, hidden
};

inline constexpr TileKind kTileKinds[] = {
    {kGround, "Ground", "#c8a46e", true},
    {kLava, "Lava", "#ff3b00", true},
    {kPreEroded4, "Ground, pre-eroded 4", "#ec522a", true},
    {kPreEroded3, "Ground, pre-eroded 3", "#e66c3a", true},
    {kPreEroded2, "Ground, pre-eroded 2", "#e0844a", true},
    {kPreEroded1, "Ground, pre-eroded 1", "#d99a5a", true},
    {kWater, "Water", "#2f7fe0", true},
    {kSlugHole, "Slimy slug hole", "#8e44ad", true},
    {kDirtWall, "Dirt", "#8b5a2b", false},
    {kLooseRock, "Loose rock", "#9a8f80", false},
    {kHardRock, "Hard rock", "#5e554b", false},
    {kSolidRock, "Solid rock", "#2b2b2b", false},
    {kCrystalSeam, "Crystal seam", "#3ad14a", false},
    {kOreSeam, "Ore seam", "#b8732e", false},
    {kRechargeSeam, "Recharge seam", "#f2d400", false},
};

// The colour of a code that no row names.
inline constexpr std::string_view kUnknownTileColour = "#808080";

// How the page shows one code.
struct TileStyle {
  std::string name;  // "Ground", "Hidden lava", "Unknown code 77"
  std::string_view colour;
  bool hidden = false;  // drawn as its open kind, with a dark corner
};

inline std::optional<TileKind> openKindOf(TileCode code) {
  for (const TileKind& kind : kTileKinds) {
    if (kind.code == code) return kind;
  }
  return std::nullopt;
}

inline TileStyle tileStyle(TileCode code) {
  if (const auto kind = openKindOf(code)) return {std::string(kind->name), kind->colour, false};
  const auto open = code > kHiddenOffset ? openKindOf(code - kHiddenOffset) : std::nullopt;
  if (open && open->hides) {
    std::string name(open->name);
    for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return {"Hidden " + name, open->colour, true};
  }
  return {"Unknown code " + std::to_string(code), kUnknownTileColour, false};
}
