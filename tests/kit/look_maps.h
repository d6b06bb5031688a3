// Small maps that each need a look for one reason the port guesses at, and
// one that needs it for every reason at once, with what the conversion must
// count and list for each, and the words of its line: all worked out by hand
// from the tile, resource and list rules.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "convert/needs_look.h"
#include "kit/map_builder.h"

namespace testing_support {

// Layers of a map `width` cells wide and 2 rows high, given by their cells;
// a layer not named is absent (Surf and Dugg are all zero unless named).
struct LookCase {
  std::string name;
  std::uint8_t width = 3;
  std::map<LayerId, std::vector<int>> layers;
  std::map<LookKind, std::int64_t> kinds;  // the counts not zero
  std::int64_t cells = 0;
  std::vector<std::vector<std::int64_t>> listed;  // column, row, kind
  std::string line;                               // what the map's line says of them, or empty
};

inline void PrintTo(const LookCase& c, std::ostream* out) {
  *out << c.name;
}

// The kinds by their names on the pages, in the order of LookKind.
inline const char* const kLookKindNames[] = {"tile",    "dugg",     "slug",       "wall",
                                             "erosion", "resource", "crystals25", "outside"};

inline MemoryFolder lookFolder(const LookCase& c) {
  MemoryFolder folder;
  const std::size_t count = c.layers.begin()->second.size();
  const std::vector<int> zeros(count, 0);
  slot(folder, LayerId::Surf) = makeLayer(c.width, 2, zeros);
  slot(folder, LayerId::Dugg) = makeLayer(c.width, 2, zeros);
  for (const auto& [id, cells] : c.layers) slot(folder, id) = makeLayer(c.width, 2, cells);
  return folder;
}

constexpr auto kTile = static_cast<std::int64_t>(LookKind::Tile);
constexpr auto kDugg = static_cast<std::int64_t>(LookKind::Dugg);
constexpr auto kSlug = static_cast<std::int64_t>(LookKind::Slug);
constexpr auto kWall = static_cast<std::int64_t>(LookKind::Wall);
constexpr auto kErosion = static_cast<std::int64_t>(LookKind::Erosion);
constexpr auto kResource = static_cast<std::int64_t>(LookKind::Resource);
constexpr auto kCrystals25 = static_cast<std::int64_t>(LookKind::Crystals25);
constexpr auto kOutside = static_cast<std::int64_t>(LookKind::Outside);

// Cells of a 3 x 2 map, row by row: cell i is at column i % 3, row i / 3.
inline const std::vector<LookCase>& lookCases() {
  static const std::vector<LookCase> cases = {
      {"NothingToLookAt", 3, {{LayerId::Surf, {0, 1, 2, 3, 8, 10}}}, {}, 0, {}, ""},
      // 7, 12, 255 as a negative byte, and a non-zero high byte: all unknown.
      {"UnknownTiles",
       3,
       {{LayerId::Surf, {7, 12, 255, 256 + 1, 1, 11}}},
       {{LookKind::Tile, 4}},
       4,
       {{0, 0, kTile}, {1, 0, kTile}, {2, 0, kTile}, {0, 1, kTile}},
       "4 cells need a look (4 unknown tiles)"},
      // Ground, dirt 4 and dirt 5 with Dugg 5; dirt with Dugg 4 is named.
      {"UnknownDuggValues",
       3,
       {{LayerId::Surf, {0, 4, 5, 4, 0, 0}}, {LayerId::Dugg, {5, 5, 9, 4, 3, 0}}},
       {{LookKind::Dugg, 3}},
       3,
       {{0, 0, kDugg}, {1, 0, kDugg}, {2, 0, kDugg}},
       "3 cells need a look (3 unknown Dugg values)"},
      // Lava and water: Dugg 0 a wall, 3 and up a slug hole, 1 and 2 named.
      {"LavaAndWaterWallsAndSlugHoles",
       3,
       {{LayerId::Surf, {6, 9, 6, 9, 6, 9}}, {LayerId::Dugg, {0, 0, 3, 7, 1, 2}}},
       {{LookKind::Wall, 2}, {LookKind::Slug, 2}},
       4,
       {{0, 0, kWall}, {1, 0, kWall}, {2, 0, kSlug}, {0, 1, kSlug}},
       "4 cells need a look (2 slug holes in lava or water, 2 lava or water walls)"},
      // Open and hidden ground and dirt with an Erod byte of 1, 3, 9 and -1;
      // Dugg 0 (a wall) has no erosion to lose, and 8 is named.
      {"ErosionNoRuleNames",
       3,
       {{LayerId::Surf, {0, 0, 4, 5, 0, 4}},
        {LayerId::Dugg, {1, 2, 1, 2, 0, 1}},
        {LayerId::Erod, {1, 3, 9, 255, 1, 8}}},
       {{LookKind::Erosion, 4}},
       4,
       {{0, 0, kErosion}, {1, 0, kErosion}, {2, 0, kErosion}, {0, 1, kErosion}},
       "4 cells need a look (4 unknown erosion values)"},
      // Codes 21 and 255 are no code; 17 and 19 are named 25 crystals; 20 is 25 ore.
      {"ResourceCodes",
       3,
       {{LayerId::Cror, {21, 255, 17, 19, 20, 16}}},
       {{LookKind::Resource, 2}, {LookKind::Crystals25, 2}},
       4,
       {{0, 0, kResource}, {1, 0, kResource}, {2, 0, kCrystals25}, {0, 1, kCrystals25}},
       "4 cells need a look (2 resource codes, 2 codes of 25 crystals)"},
      // A landslide names the four cells beside its mark, and on a map 2 rows
      // high every cell is at an edge: each mark names a cell off the map.
      // Lava spread names its own cell, on the map.
      {"MarksWhoseListsLeaveTheMap",
       3,
       {{LayerId::Fall, {0, 1, 0, 0, 0, 2}}, {LayerId::Erod, {0, 0, 0, 0, 6, 0}}},
       {{LookKind::Outside, 2}},
       2,
       {{1, 0, kOutside}, {2, 1, kOutside}},
       "2 cells need a look (2 edge marks)"},
      // A cell whose landslide and lava spread both leave the map is one edge
      // mark: cell 7 is in row 2, past the header's 2 rows.
      {"BothListsLeaveTheMapFromOneCell",
       3,
       {{LayerId::Fall, {0, 0, 0, 0, 0, 0, 0, 1, 0}}, {LayerId::Erod, {0, 0, 0, 0, 0, 0, 0, 2, 0}}},
       {{LookKind::Outside, 1}},
       1,
       {{1, 2, kOutside}},
       "1 cell needs a look (1 edge mark)"},
      // Cells past the header's rows: a lava-spread mark there names a row off the map.
      {"LavaSpreadPastTheRows",
       3,
       {{LayerId::Erod, {0, 0, 0, 0, 0, 0, 0, 2, 0}}},
       {{LookKind::Outside, 1}},
       1,
       {{1, 2, kOutside}},
       "1 cell needs a look (1 edge mark)"},
      // Every kind at once, several on a cell: cell 0 has an unknown tile, a
      // resource code and a landslide at the edge; cell 1 a wall and 25
      // crystals; cell 2 a slug hole; cell 3 an unknown Dugg value and a
      // landslide at the edge; cell 4 erosion no rule names; cell 5 nothing.
      {"EveryKindAtOnce",
       3,
       {{LayerId::Surf, {7, 6, 9, 0, 4, 1}},
        {LayerId::Dugg, {0, 0, 4, 6, 1, 0}},
        {LayerId::Erod, {0, 0, 0, 0, 5, 0}},
        {LayerId::Cror, {30, 17, 0, 0, 0, 0}},
        {LayerId::Fall, {1, 0, 0, 3, 0, 0}}},
       {{LookKind::Tile, 1},
        {LookKind::Dugg, 1},
        {LookKind::Slug, 1},
        {LookKind::Wall, 1},
        {LookKind::Erosion, 1},
        {LookKind::Resource, 1},
        {LookKind::Crystals25, 1},
        {LookKind::Outside, 2}},
       5,
       // In reading order, row then column, each cell's kinds in their order.
       {{0, 0, kTile},
        {0, 0, kResource},
        {0, 0, kOutside},
        {1, 0, kWall},
        {1, 0, kCrystals25},
        {2, 0, kSlug},
        {0, 1, kDugg},
        {0, 1, kOutside},
        {1, 1, kErosion}},
       "5 cells need a look (1 unknown tile, 1 unknown Dugg value, 1 slug hole in lava or water, 1 "
       "lava or water wall, 1 unknown erosion value, 1 resource code, 1 code of 25 crystals, 2 "
       "edge marks)"},
  };
  return cases;
}

}  // namespace testing_support
