#include "convert/tiles_section.h"

#include "convert/padded_grid.h"
#include "convert/tile_classifier.h"

namespace {

constexpr MarginRule kTilesMargin{.fixedToken = kSolidRock};

}  // namespace

void writeTilesSection(LevelText& level, ConsoleTrace& trace, const MapSet& set,
                       const GridGeometry& geometry) {
  const MapLayer& surf = layerOf(set, LayerId::Surf);
  const MapLayer& dugg = layerOf(set, LayerId::Dugg);
  const MapLayer& erod = layerOf(set, LayerId::Erod);  // absent: every byte reads 0
  writePaddedGrid(level, trace, geometry, startCellWalk(set, geometry), kTilesMargin,
                  [&](const WalkCell& cell) {
                    const CellBytes s = cellAt(surf, cell.offset);
                    const CellBytes d = cellAt(dugg, cell.offset);
                    const CellBytes e = cellAt(erod, cell.offset);
                    const TileClassification c =
                        classifyTile(cellValue(s), cellValue(d), signedByte(e.low));
                    if (sinkOpen(trace)) {
                      putCellBytes(trace, s, "   ");
                      putCellBytes(trace, d, "   ");
                      putCellBytes(trace, e, "   ");
                      for (std::string_view piece : c.text) putText(trace, piece);
                      putChar(trace, '\n');
                    }
                    return c.code;
                  });
}
