/*
 * Packs a level's tiles grid into base64, eight characters a cell, with the height, crystals and
 * ore at the same row and column beside each tile index. writeCellData first marks the cells of
 * both event lists in a flag array, then putRow walks the rows and merges those marks in. The flag
 * array shares its index with the tiles values, row start plus column.
 */
#include "page/cell_encoding.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>

#include "page/base64.h"

namespace {

// Marks every tiles cell that `list` names; entries off the grid name none.
void markList(const EventList& list, const LevelGrid& tiles, std::uint8_t flag,
              std::uint8_t* flags) {
  const std::size_t rows = rowCount(tiles);
  for (std::size_t i = 0; i < entryCount(list); ++i) {
    const std::int32_t c = valueAt(list.columns, i);
    const std::int32_t r = valueAt(list.rows, i);
    if (c < 0 || r < 0 || static_cast<std::size_t>(r) >= rows) continue;
    const auto row = static_cast<std::size_t>(r);
    if (static_cast<std::size_t>(c) >= rowLength(tiles, row)) continue;
    // OR keeps an earlier mark: a cell in both lists ends with 1 | 2 = 3, and a repeated entry
    // changes nothing.
    flags[rowStart(tiles, row) + static_cast<std::size_t>(c)] |= flag;
  }
}

// One row of a grid, or none when the grid lacks it.
struct RowView {
  const CompactValues* values = nullptr;
  std::size_t start = 0;
  std::size_t length = 0;
};

// The empty view has length 0, so the column tests in putRow fail before its null `values` is
// read.
RowView rowView(const LevelGrid& grid, std::size_t r) {
  if (!grid.present || r >= rowCount(grid)) return {};
  return {&grid.values, rowStart(grid, r), rowLength(grid, r)};
}

// Clamped before the cast, which alone would turn 256 into 0 and -1 into 255.
std::uint8_t resourceByte(std::int32_t value) {
  return static_cast<std::uint8_t>(std::clamp(value, 0, kMostDrawnResources));
}

// Six bytes are two full base64 groups, so no padding falls between cells and the joined text
// decodes as one string.
void putCell(PageText& page, const std::array<std::uint8_t, 6>& bytes) {
  std::array<char, kEncodedCellSize> text{};
  base64Group(bytes[0], bytes[1], bytes[2], text.data());
  base64Group(bytes[3], bytes[4], bytes[5], text.data() + 4);
  putText(page, std::string_view(text.data(), text.size()));
}

// One row of cells, each in its six bytes.
void putRow(PageText& page, const LevelFile& level, const LevelSummary& summary, std::size_t r,
            const std::uint8_t* flags) {
  const CellLayout& at = kCellLayout;
  const RowView t = rowView(level.tiles, r);
  const RowView h = rowView(level.height, r);
  const RowView cr = rowView(level.crystals, r);
  const RowView o = rowView(level.ore, r);
  for (std::size_t c = 0; c < t.length; ++c) {
    std::array<std::uint8_t, 6> cell{};
    cell[at.tile] = indexOfCode(summary.codes, valueAt(*t.values, t.start + c));
    std::uint8_t f = flags[t.start + c];
    // A missing height leaves zero bytes, and kHeightFlag alone tells it from a real height of 0.
    if (c < h.length) {
      const auto height = static_cast<std::uint16_t>(
          std::clamp(valueAt(*h.values, h.start + c), kLowestDrawnHeight, kHighestDrawnHeight));
      cell[at.height] = static_cast<std::uint8_t>(height & 0xff);
      cell[at.height + 1] = static_cast<std::uint8_t>(height >> 8);
      f |= kHeightFlag;
    }
    if (c < cr.length) cell[at.crystals] = resourceByte(valueAt(*cr.values, cr.start + c));
    if (c < o.length) cell[at.ore] = resourceByte(valueAt(*o.values, o.start + c));
    cell[at.flags] = f;
    putCell(page, cell);
  }
}

}  // namespace

bool writeCellData(PageText& page, const LevelFile& level, const LevelSummary& summary) {
  // A byte a cell, taken without exceptions: millions of cells may not fit.
  const std::size_t cells = std::max<std::size_t>(summary.shape.cells, 1);
  // The closing () zeroes the array, which markList needs because it only adds bits.
  std::unique_ptr<std::uint8_t[]> flags(new (std::nothrow) std::uint8_t[cells]());
  if (!flags) return false;
  markList(level.landslides, level.tiles, kLandslideFlag, flags.get());
  markList(level.lavaSpread, level.tiles, kLavaSpreadFlag, flags.get());
  for (std::size_t r = 0; r < rowCount(level.tiles); ++r) {
    putRow(page, level, summary, r, flags.get());
  }
  return true;
}
