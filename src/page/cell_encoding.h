// The page's cell data: six bytes for every cell of the tiles grid, row after
// row and each row as long as it is in the file, in base64, so that millions
// of cells stay a page that a browser opens. The layout and the flags are
// written into the page's data too, where the script reads them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "level/level_file.h"
#include "page/level_summary.h"
#include "text/text_sink.h"

// Where each value stands in a cell's six bytes.
struct CellLayout {
  std::size_t size = 6;
  std::size_t tile = 0;    // the code's legend index (kOtherCodeIndex: another code)
  std::size_t height = 1;  // 16 bits, two's complement, low byte first
  std::size_t crystals = 3;
  std::size_t ore = 4;
  std::size_t flags = 5;
};
inline constexpr CellLayout kCellLayout{};

// A cell's six bytes take eight characters of base64.
constexpr std::size_t kEncodedCellSize = 8;

// The bits of a cell's flags byte.
constexpr std::uint8_t kLandslideFlag = 1;   // the landslide list names the cell
constexpr std::uint8_t kLavaSpreadFlag = 2;  // the lava-spread list names it
constexpr std::uint8_t kHeightFlag = 8;      // the height grid has a value for it

// False, with nothing of the cells written, when there is no memory for
// their flags.
bool writeCellData(PageText& page, const LevelFile& level, const LevelSummary& summary);
