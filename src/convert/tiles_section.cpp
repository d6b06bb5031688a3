#include "convert/tiles_section.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/padded_grid.h"
#include "convert/tile_classifier.h"

namespace {

constexpr MarginRule kTilesMargin{.fixedToken = kSolidRock};

// A cell's whole trace line and code. Cells whose three layers have high
// bytes of 0 and small low bytes (nearly every cell of a real map) are
// classified and formatted once, then copied.
struct TileLine {
  NumberText token;  // the code's grid token
  TraceLine text;
  std::optional<LookKind> look;
};

constexpr std::size_t kSurfKeys = 16, kDuggKeys = 8, kErodKeys = 16;
constexpr std::size_t kCellKeys = kSurfKeys * kDuggKeys * kErodKeys;

// The lines made so far, and for each key its line (none yet: nullptr). A
// map uses a few dozen of the 2,048 keys, so only those lines are made; a
// deque keeps each where it is while later ones are made.
struct TileLines {
  std::vector<const TileLine*> lineByKey = std::vector<const TileLine*>(kCellKeys, nullptr);
  std::deque<TileLine> lines;
};

bool cacheable(CellBytes s, CellBytes d, CellBytes e) {
  return s.high == 0 && d.high == 0 && e.high == 0 && s.low < kSurfKeys && d.low < kDuggKeys &&
         e.low < kErodKeys;
}

std::size_t keyOf(CellBytes s, CellBytes d, CellBytes e) {
  return (std::size_t{s.low} * kDuggKeys + d.low) * kErodKeys + e.low;
}

TileClassification classify(CellBytes s, CellBytes d, CellBytes e) {
  return classifyTile(cellValue(s), cellValue(d), static_cast<std::int8_t>(signedByte(e.low)));
}

// The trace line: the three layers' bytes, each followed by three blanks,
// the classification text and a line end.
std::string tileLineText(CellBytes s, CellBytes d, CellBytes e, const TileClassification& c) {
  std::string text = cellBytesText(s, "   ");
  text += cellBytesText(d, "   ");
  text += cellBytesText(e, "   ");
  for (std::string_view piece : c.text) text += piece;
  text += '\n';
  return text;
}

}  // namespace

void writeTilesSection(LevelText& level, ConsoleTrace& trace, const MapSet& set,
                       const GridGeometry& geometry, NeedsLook* looks) {
  const MapLayer& surf = layerOf(set, LayerId::Surf);
  const MapLayer& dugg = layerOf(set, LayerId::Dugg);
  const MapLayer& erod = layerOf(set, LayerId::Erod);  // absent: every byte reads 0
  TileLines made;
  NumberText uncached;  // the token of the last cell that no line is made for
  const auto note = [&](const WalkCell& cell, const std::optional<LookKind>& look) {
    if (look && looks != nullptr) noteLook(*looks, cell.cellNumber, geometry.sourceWidth, *look);
  };
  writePaddedGrid(level, trace, geometry, startCellWalk(set, geometry), kTilesMargin,
                  [&](const WalkCell& cell) -> const NumberText& {
                    const CellBytes s = cellAt(surf, cell.offset);
                    const CellBytes d = cellAt(dugg, cell.offset);
                    const CellBytes e = cellAt(erod, cell.offset);
                    if (!cacheable(s, d, e)) {
                      const TileClassification c = classify(s, d, e);
                      if (sinkOpen(trace)) putText(trace, tileLineText(s, d, e, c));
                      note(cell, c.look);
                      uncached = gridToken(c.code);
                      return uncached;
                    }
                    const TileLine*& line = made.lineByKey[keyOf(s, d, e)];
                    if (line == nullptr) {
                      const TileClassification c = classify(s, d, e);
                      line = &made.lines.emplace_back(TileLine{
                          gridToken(c.code), makeTraceLine(tileLineText(s, d, e, c)), c.look});
                    }
                    if (sinkOpen(trace)) putTraceLine(trace, line->text);
                    note(cell, line->look);
                    return line->token;
                  });
}
