/*
 * Tallies a map's contents in one run of the shared cell walk, using the same resource table and
 * entries-per-mark rules as the section writers, so the totals follow what those write.
 */
#include "convert/conversion_totals.h"

#include "convert/cell_walk.h"
#include "convert/event_list_converter.h"
#include "convert/resource_converter.h"

ConversionTotals countConversion(const MapSet& set, const GridGeometry& geometry) {
  ConversionTotals totals;
  // The header's claim, independent of the walk: 40 by 40 gives 1600 even when the layers hold
  // fewer cells.
  totals.headerCells = std::int64_t{geometry.sourceWidth} * geometry.sourceHeight;
  const MapLayer& cror = layerOf(set, LayerId::Cror);
  const MapLayer& fall = layerOf(set, eventLayer(EventKind::Landslide));
  const MapLayer& erod = layerOf(set, eventLayer(EventKind::LavaSpread));
  std::int64_t landslideMarks = 0;
  std::int64_t lavaMarks = 0;
  CellWalk walk = startCellWalk(set, geometry);
  WalkCell cell;
  while (nextCell(walk, cell)) {
    ++totals.cells;
    // An absent layer reads as 0 everywhere: no resources, no marks.
    const ResourceCounts counts = resourceCounts(cellAt(cror, cell.offset).low);
    totals.crystals += counts.crystals;
    totals.ore += counts.ore;
    if (fall.present && cellAt(fall, cell.offset).low != 0) ++landslideMarks;
    if (erod.present && cellAt(erod, cell.offset).low != 0) ++lavaMarks;
  }
  // Marks are scaled once after the walk: 3 landslide marks give 3 * 4 = 12 entries.
  totals.landslideEntries = landslideMarks * entriesPerMark(EventKind::Landslide);
  totals.lavaSpreadEntries = lavaMarks * entriesPerMark(EventKind::LavaSpread);
  return totals;
}
