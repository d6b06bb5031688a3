#include "convert/height_converter.h"

#include <array>
#include <cstdint>

#include "convert/padded_grid.h"

namespace {

constexpr std::int32_t kHeightScale = 40;

constexpr MarginRule kHeightMargin{.repeatLastValue = true, .extra = 1, .announcePadding = true};

// The first byte of High.map's first cell, signed; 0 without High.map or cells.
std::int32_t referenceHeight(const MapSet& set) {
  // cellAt reads 0 for an absent layer and beyond the end.
  return signedByte(cellAt(layerOf(set, LayerId::High), kLayerHeaderSize).low);
}

}  // namespace

void writeHeightSection(LevelText& level, ConsoleTrace& trace, const MapSet& set,
                        const GridGeometry& geometry) {
  const MapLayer& high = layerOf(set, LayerId::High);
  const std::int32_t reference = referenceHeight(set);
  std::array<NumberText, 256> tokensByRawByte;
  for (std::size_t raw = 0; raw < tokensByRawByte.size(); ++raw) {
    const std::int32_t signedRaw = signedByte(static_cast<std::uint8_t>(raw));
    tokensByRawByte[raw] = gridToken((signedRaw - reference) * kHeightScale);
  }
  writePaddedGrid(level, trace, geometry, startCellWalk(set, geometry), kHeightMargin,
                  [&](const WalkCell& cell) -> const NumberText& {
                    // Only the first byte of a height cell counts.
                    const std::uint8_t raw = cellAt(high, cell.offset).low;
                    if (sinkOpen(trace)) {
                      putSignedByte(trace, raw);
                      putText(trace, "  ");
                    }
                    return tokensByRawByte[raw];
                  });
}
