#include "convert/tiles_section.h"

#include <array>
#include <cstring>
#include <vector>

#include "convert/padded_grid.h"
#include "convert/tile_classifier.h"

namespace {

constexpr MarginRule kTilesMargin{.fixedToken = kSolidRock};

// A cell's whole trace line and code. Cells whose three layers have high
// bytes of 0 and small low bytes (nearly every cell of a real map) are
// classified and formatted once, then copied.
constexpr std::size_t kMaxTileLine = 160;  // the longest line is under 120 characters

struct TileLine {
  TileCode code = 0;
  std::uint8_t length = 0;  // 0: not made yet
  std::array<char, kMaxTileLine> text;
};

constexpr std::size_t kSurfKeys = 16, kDuggKeys = 8, kErodKeys = 16;

bool cacheable(CellBytes s, CellBytes d, CellBytes e) {
  return s.high == 0 && d.high == 0 && e.high == 0 && s.low < kSurfKeys && d.low < kDuggKeys &&
         e.low < kErodKeys;
}

std::size_t keyOf(CellBytes s, CellBytes d, CellBytes e) {
  return (std::size_t{s.low} * kDuggKeys + d.low) * kErodKeys + e.low;
}

char* copyText(char* at, std::string_view text) {
  if (text.empty()) return at;  // an empty piece may hold no pointer at all, which memcpy forbids
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

char* copyCellBytes(char* at, CellBytes cell) {
  at = copyText(at, signedByteText(cell.low));
  at = copyText(at, signedByteText(cell.high));
  return copyText(at, "   ");
}

// Classifies the cell and formats its trace line: the three layers' bytes,
// each followed by three blanks, the classification text and a line end.
TileLine makeTileLine(CellBytes s, CellBytes d, CellBytes e) {
  TileLine line;
  const TileClassification c = classifyTile(cellValue(s), cellValue(d), signedByte(e.low));
  line.code = c.code;
  char* at = line.text.data();
  at = copyCellBytes(at, s);
  at = copyCellBytes(at, d);
  at = copyCellBytes(at, e);
  for (std::string_view piece : c.text) at = copyText(at, piece);
  *at++ = '\n';
  line.length = static_cast<std::uint8_t>(at - line.text.data());
  return line;
}

}  // namespace

void writeTilesSection(LevelText& level, ConsoleTrace& trace, const MapSet& set,
                       const GridGeometry& geometry) {
  const MapLayer& surf = layerOf(set, LayerId::Surf);
  const MapLayer& dugg = layerOf(set, LayerId::Dugg);
  const MapLayer& erod = layerOf(set, LayerId::Erod);  // absent: every byte reads 0
  std::vector<TileLine> made(kSurfKeys * kDuggKeys * kErodKeys);
  writePaddedGrid(level, trace, geometry, startCellWalk(set, geometry), kTilesMargin,
                  [&](const WalkCell& cell) {
                    const CellBytes s = cellAt(surf, cell.offset);
                    const CellBytes d = cellAt(dugg, cell.offset);
                    const CellBytes e = cellAt(erod, cell.offset);
                    if (!cacheable(s, d, e)) {
                      const TileLine line = makeTileLine(s, d, e);
                      putText(trace, std::string_view(line.text.data(), line.length));
                      return line.code;
                    }
                    TileLine& line = made[keyOf(s, d, e)];
                    if (line.length == 0) line = makeTileLine(s, d, e);
                    if (sinkOpen(trace))
                      putText(trace, std::string_view(line.text.data(), line.length));
                    return line.code;
                  });
}
