#include "convert/height_converter.h"

#include "convert/padded_grid.h"

std::int8_t referenceHeight(const MapSet& set) {
  // cellAt reads 0 for an absent layer and beyond the end.
  return signedByte(cellAt(layerOf(set, LayerId::High), kLayerHeaderSize).low);
}

void writeHeightSection(LevelText& level, ConsoleTrace& trace, const MapSet& set,
                        const GridGeometry& geometry) {
  const MapLayer& high = layerOf(set, LayerId::High);
  const std::int32_t reference = referenceHeight(set);
  writePaddedGrid(level, trace, geometry, startCellWalk(set, geometry), kHeightMargin,
                  [&](const WalkCell& cell) {
                    // Only the first byte of a height cell counts.
                    const std::uint8_t raw = cellAt(high, cell.offset).low;
                    if (sinkOpen(trace)) {
                      putSignedByte(trace, raw);
                      putText(trace, "  ");
                    }
                    return (signedByte(raw) - reference) * kHeightScale;
                  });
}
