/*
 * Turns the first byte of each Cror.map cell into a crystals count and an ore count through one
 * table of 256 entries, built at compile time. The section runs the same grid pass twice over the
 * map, first for crystals and then for ore, with the label line between them. In each pass the
 * code selects a ready-made token for the level file and a sentence for the console trace. A
 * nonzero second byte changes the trace line but not the number written.
 */
#include "convert/resource_converter.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/padded_grid.h"
#include "level/level_format.h"

namespace {

enum class ResourceKind { Crystals, Ore };

// What one resource code means to each pass.
struct ResourceEntry {
  std::int32_t crystals = 0;
  // Goes to the console trace alone; the level file gets just the counts.
  std::string_view crystalsText;
  std::int32_t ore = 0;
  std::string_view oreText;
  std::optional<LookKind> look;  // a code no rule carries over as it says
};

constexpr ResourceEntry kNothing{0, "No crystals here", 0, "No ore here", std::nullopt};
constexpr ResourceEntry kOneCrystal{1, "One EC", 0, "One EC, which we don't care about",
                                    std::nullopt};
constexpr ResourceEntry kOneOre{0, "One Ore - we're doing crystals so we don't care about this", 1,
                                "One Ore", std::nullopt};
constexpr ResourceEntry kThreeCrystals{3, "Three ECs", 0, "Three ECs, which we don't care about",
                                       std::nullopt};
constexpr ResourceEntry kThreeOre{0, "Three Ore - we're doing crystals so we don't care about this",
                                  3, "Three Ore", std::nullopt};
constexpr ResourceEntry kFiveCrystals{5, "Five ECs", 0, "Five ECs, which we don't care about",
                                      std::nullopt};
constexpr ResourceEntry kFiveOre{0, "Five Ore - we're doing crystals so we don't care about this",
                                 5, "Five Ore", std::nullopt};
constexpr ResourceEntry kElevenCrystals{11, "Ten (11?) ECs", 0,
                                        "Ten (11?) ECs, which we don't care about", std::nullopt};
constexpr ResourceEntry kElevenOre{
    0, "Ten (or 11) Ore - we're doing crystals so we don't care about this", 11, "Ten (ORE 11)",
    std::nullopt};
// Named 25 crystals, but it has always counted 11.
constexpr ResourceEntry kTwentyFiveCrystals{11, "Twenty five ECs. Why does this even exist?", 0,
                                            "Twenty five ECs. Why does this even exist?",
                                            LookKind::Crystals25};
// Counts the full 25 its name says, unlike the crystals entry above, so it carries no look.
constexpr ResourceEntry kTwentyFiveOre{0, "25 ore. This is even more stupid than 25 crystals.", 25,
                                       "25 ore. This is even more stupid than 25 crystals.",
                                       std::nullopt};
// Every code not listed below, 21 to 255; the ore pass speaks of crystals too.
constexpr ResourceEntry kUnknownCode{0, "Oh no, couldn't find number of crystals! Defaulting to 0.",
                                     0, "Oh no, couldn't find number of crystals! Defaulting to 0.",
                                     LookKind::Resource};

struct CodeMeaning {
  std::uint8_t code;
  ResourceEntry entry;
};

// From 1 to 20, odd codes give crystals and even codes give ore, and each amount has two codes: 5
// and 7 both give three crystals, 6 and 8 three ore. If a code were listed twice, the later row
// would win.
constexpr CodeMeaning kCodes[] = {
    {0, kNothing},        {1, kOneCrystal},
    {2, kOneOre},         {3, kOneCrystal},
    {4, kOneOre},         {5, kThreeCrystals},
    {6, kThreeOre},       {7, kThreeCrystals},
    {8, kThreeOre},       {9, kFiveCrystals},
    {10, kFiveOre},       {11, kFiveCrystals},
    {12, kFiveOre},       {13, kElevenCrystals},
    {14, kElevenOre},     {15, kElevenCrystals},
    {16, kElevenOre},     {17, kTwentyFiveCrystals},
    {18, kTwentyFiveOre}, {19, kTwentyFiveCrystals},
    {20, kTwentyFiveOre},
};

// One entry per code 0 to 255, looked up by the unsigned first byte.
using ResourceCodeTable = std::array<ResourceEntry, 256>;

// Fills the whole table with the unknown entry before laying the listed codes over it; the other
// way round, the fill would wipe them out.
constexpr ResourceCodeTable makeTable() {
  ResourceCodeTable table{};
  table.fill(kUnknownCode);
  for (const CodeMeaning& meaning : kCodes) table[meaning.code] = meaning.entry;
  return table;
}

constexpr ResourceCodeTable kTable = makeTable();

// Margins are "0," with no extra row or column: a 40 by 40 map has a side of 48, so each row ends
// in 8 zeros and 8 rows of 48 zeros follow.
constexpr MarginRule kResourceMargin{.fixedToken = 0};

// What one pass says of a code.
std::string_view passText(ResourceKind kind, const ResourceEntry& entry) {
  return kind == ResourceKind::Crystals ? entry.crystalsText : entry.oreText;
}

// The crystals pass notes the codes that need a look; the ore pass reads the same ones.
void writeResourceGrid(LevelText& level, ConsoleTrace& trace, const MapSet& set,
                       const GridGeometry& geometry, ResourceKind kind, NeedsLook* looks) {
  const MapLayer& cror = layerOf(set, LayerId::Cror);
  // Builds the same sentence and line end that the branch for a nonzero second byte writes piece
  // by piece; keep the two alike.
  LowByteLines traceLines = lowByteLines(kPassGap, [kind](std::uint8_t code) {
    return std::string(passText(kind, kTable[code])) + '\n';
  });
  // writePaddedGrid holds a pointer to the returned token after the step ends, so the tokens live
  // here, outside the step, for the whole pass. Code 17 gives "11," in the crystals pass and "0,"
  // in the ore pass.
  std::array<NumberText, 256> tokensByCode;
  for (std::size_t code = 0; code < tokensByCode.size(); ++code) {
    tokensByCode[code] =
        gridToken(kind == ResourceKind::Crystals ? kTable[code].crystals : kTable[code].ore);
  }
  writePaddedGrid(level, trace, geometry, startCellWalk(set, geometry), kResourceMargin,
                  [&](const WalkCell& cell) -> const NumberText& {
                    // A cell past the end of a short Cror.map reads as 0, which is a listed code:
                    // it counts nothing and is not noted as unknown.
                    const CellBytes bytes = cellAt(cror, cell.offset);
                    const std::optional<LookKind>& look = kTable[bytes.low].look;
                    // Stands outside the trace check below, so cells are noted even when the
                    // console text is dropped.
                    if (look && looks != nullptr) {
                      noteLook(*looks, cell.cellNumber, geometry.sourceWidth, *look);
                    }
                    if (sinkOpen(trace)) {
                      if (bytes.high == 0) {
                        putTraceLine(trace, lowByteLine(traceLines, bytes.low));
                      } else {
                        // The line for a low byte alone cannot show a second byte, so both bytes
                        // are written out here. The sentence still follows the first byte.
                        putCellBytes(trace, bytes, kPassGap);
                        putText(trace, passText(kind, kTable[bytes.low]));
                        putChar(trace, '\n');
                      }
                    }
                    return tokensByCode[bytes.low];
                  });
}

}  // namespace

// Any byte is a valid index, as the table has 256 entries: 18 gives 0 crystals and 25 ore, 21
// gives 0 of both.
ResourceCounts resourceCounts(std::uint8_t code) {
  return {kTable[code].crystals, kTable[code].ore};
}

void writeResourcesSection(LevelText& level, ConsoleTrace& trace, const MapSet& set,
                           const GridGeometry& geometry, NeedsLook* looks) {
  // Returns before the label, so an absent layer leaves no lone ore line behind.
  if (!layerOf(set, LayerId::Cror).present) return;
  writeResourceGrid(level, trace, set, geometry, ResourceKind::Crystals, looks);
  putText(level, kOreLabel);
  putLevelLineEnd(level);
  // Passing `looks` again would not change the counts, since markLook ignores a kind already set
  // on a cell; nullptr spares the repeated work.
  writeResourceGrid(level, trace, set, geometry, ResourceKind::Ore, nullptr);
}
