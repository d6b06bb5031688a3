#include "convert/resource_converter.h"

#include "convert/padded_grid.h"

namespace {

// The distinct meanings. Codes pair up on one row: 1 and 3, 2 and 4, 5 and 7,
// and so on to 18 and 20; 21 to 255 all take the last row. 17 and 19 give 11
// crystals, not 25, as they always have.
constexpr std::array<ResourceEntry, 12> kRows = {{
    {0, "No crystals here", 0, "No ore here"},
    {1, "One EC", 0, "One EC, which we don't care about"},
    {0, "One Ore - we're doing crystals so we don't care about this", 1, "One Ore"},
    {3, "Three ECs", 0, "Three ECs, which we don't care about"},
    {0, "Three Ore - we're doing crystals so we don't care about this", 3, "Three Ore"},
    {5, "Five ECs", 0, "Five ECs, which we don't care about"},
    {0, "Five Ore - we're doing crystals so we don't care about this", 5, "Five Ore"},
    {11, "Ten (11?) ECs", 0, "Ten (11?) ECs, which we don't care about"},
    {0, "Ten (or 11) Ore - we're doing crystals so we don't care about this", 11, "Ten (ORE 11)"},
    {11, "Twenty five ECs. Why does this even exist?", 0, "Twenty five ECs. Why does this even exist?"},
    {0, "25 ore. This is even more stupid than 25 crystals.", 25,
     "25 ore. This is even more stupid than 25 crystals."},
    {0, "Oh no, couldn't find number of crystals! Defaulting to 0.", 0,
     "Oh no, couldn't find number of crystals! Defaulting to 0."},
}};

// Row of each code 0 to 20; every higher code takes the last row.
constexpr std::array<std::size_t, 21> kRowOfCode = {0, 1, 2, 1, 2, 3, 4, 3, 4, 5, 6,
                                                    5, 6, 7, 8, 7, 8, 9, 10, 9, 10};

constexpr ResourceCodeTable makeTable() {
  ResourceCodeTable table{};
  for (std::size_t code = 0; code < table.size(); ++code) {
    table[code] = kRows[code < kRowOfCode.size() ? kRowOfCode[code] : kRows.size() - 1];
  }
  return table;
}

constexpr ResourceCodeTable kTable = makeTable();

void writeResourceGrid(LevelText& level, ConsoleTrace& trace, const MapSet& set,
                       const GridGeometry& geometry, ResourceKind kind) {
  const MapLayer& cror = layerOf(set, LayerId::Cror);
  writePaddedGrid(level, trace, geometry, startCellWalk(set, geometry), kResourceMargin,
                  [&](const WalkCell& cell) {
                    const CellBytes bytes = cellAt(cror, cell.offset);
                    const ResourceEntry& entry = kTable[bytes.low];
                    if (sinkOpen(trace)) {
                      putSignedByte(trace, bytes.low);
                      putSignedByte(trace, bytes.high);
                      putText(trace, "    ");
                      putText(trace, kind == ResourceKind::Crystals ? entry.crystalsText : entry.oreText);
                      putChar(trace, '\n');
                    }
                    return kind == ResourceKind::Crystals ? entry.crystals : entry.ore;
                  });
}

}  // namespace

const ResourceCodeTable& resourceCodeTable() { return kTable; }

void writeResourcesSection(LevelText& level, ConsoleTrace& trace, const MapSet& set,
                           const GridGeometry& geometry) {
  if (!layerOf(set, LayerId::Cror).present) return;
  writeResourceGrid(level, trace, set, geometry, ResourceKind::Crystals);
  putText(level, "ore:");
  putLevelLineEnd(level);
  writeResourceGrid(level, trace, set, geometry, ResourceKind::Ore);
}
