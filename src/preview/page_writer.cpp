#include "preview/page_writer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "level/tile_codes.h"
#include "preview/page_template.h"

namespace {

constexpr std::size_t kMaxCodes = 255;
constexpr std::int32_t kDirectCodes = 512;  // index 255 stands for every further code
constexpr std::uint8_t kOtherCode = 255;
constexpr std::uint8_t kLandslideFlag = 1;
constexpr std::uint8_t kLavaFlag = 2;
constexpr std::uint8_t kNoTileFlag = 4;
constexpr std::uint8_t kHeightFlag = 8;

// Output gathered in blocks, so the page costs no stream call per cell.
struct PageOut {
  static constexpr std::size_t kBlock = std::size_t{1} << 16;
  std::ostream& stream;
  std::string block;
  void put(std::string_view text) {
    block += text;
    if (block.size() >= kBlock) flush();
  }
  // `length` characters to be written at the returned place.
  char* room(std::size_t length) {
    if (block.size() + length > kBlock) flush();
    const std::size_t at = block.size();
    block.resize(at + length);
    return block.data() + at;
  }
  void flush() {
    stream.write(block.data(), static_cast<std::streamsize>(block.size()));
    block.clear();
  }
};

// A JSON string, safe inside a <script> element: no "<", ">" or "&" appears.
std::string jsonString(std::string_view text) {
  std::string out = "\"";
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      default:
        if (c < 0x20 || c == '<' || c == '>' || c == '&' || c >= 0x7f) {
          const char* digits = "0123456789abcdef";
          out += "\\u00";
          out += digits[c >> 4];
          out += digits[c & 15];
        } else {
          out += ch;
        }
    }
  }
  out.push_back('"');
  return out;
}

// One row of a grid: where its values start and how many there are (none
// when the grid lacks the row).
struct RowView {
  const CompactValues* values = nullptr;
  std::size_t start = 0;
  std::size_t length = 0;
};

RowView rowView(const LevelGrid& grid, std::size_t r) {
  if (!grid.present || r >= rowCount(grid)) return {};
  return {&grid.values, grid.rowStarts[r], rowLength(grid, r)};
}

struct Shape {
  std::size_t rows = 0;
  std::size_t cols = 0;
  std::size_t marginRows = 0;
  std::size_t marginCols = 0;
};

bool solidAt(const LevelGrid& tiles, std::size_t r, std::size_t c) {
  const RowView row = rowView(tiles, r);
  return c < row.length && valueAt(*row.values, row.start + c) == kSolidRock;
}

// Heights travel in 16 bits; the converter's are within ±10,200.
std::int32_t clampHeight(std::int32_t value) {
  return std::clamp<std::int32_t>(value, -32768, 32767);
}

// The solid-rock border at the right and the bottom, where the converter pads.
Shape shapeOf(const LevelGrid& tiles) {
  Shape shape;
  shape.rows = rowCount(tiles);
  for (std::size_t r = 0; r < shape.rows; ++r)
    shape.cols = std::max(shape.cols, rowLength(tiles, r));
  while (shape.marginCols < shape.cols) {
    const std::size_t c = shape.cols - 1 - shape.marginCols;
    bool solid = true;
    for (std::size_t r = 0; r < shape.rows && solid; ++r) solid = solidAt(tiles, r, c);
    if (!solid) break;
    ++shape.marginCols;
  }
  while (shape.marginRows < shape.rows) {
    const std::size_t r = shape.rows - 1 - shape.marginRows;
    bool solid = rowLength(tiles, r) == shape.cols;
    for (std::size_t c = 0; c < shape.cols && solid; ++c) solid = solidAt(tiles, r, c);
    if (!solid) break;
    ++shape.marginRows;
  }
  return shape;
}

void markList(const EventList& list, const Shape& shape, std::uint8_t flag,
              std::vector<std::uint8_t>& flags) {
  for (const EventLine& line : list.lines) {
    for (std::size_t i = 0; i < line.columns.count; ++i) {
      const std::int32_t c = valueAt(line.columns, i);
      const std::int32_t r = valueAt(line.rows, i);
      if (c < 0 || r < 0 || static_cast<std::size_t>(c) >= shape.cols ||
          static_cast<std::size_t>(r) >= shape.rows) {
        continue;
      }
      flags[static_cast<std::size_t>(r) * shape.cols + static_cast<std::size_t>(c)] |= flag;
    }
  }
}

std::int64_t gridSum(const LevelGrid& grid) {
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < grid.values.count; ++i) sum += valueAt(grid.values, i);
  return sum;
}

std::uint8_t clampByte(std::int32_t value) {
  return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

void putBase64(PageOut& out, const std::array<std::uint8_t, 6>& bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  char* text = out.room(8);
  for (std::size_t half = 0; half < 2; ++half) {
    const std::uint32_t v = static_cast<std::uint32_t>(bytes[3 * half]) << 16 |
                            static_cast<std::uint32_t>(bytes[3 * half + 1]) << 8 |
                            bytes[3 * half + 2];
    for (std::size_t i = 0; i < 4; ++i) text[4 * half + i] = kAlphabet[(v >> (18 - 6 * i)) & 63];
  }
}

}  // namespace

bool writePreviewPage(const LevelFile& level, std::string_view fileName, std::ostream& stream) {
  const LevelGrid& tiles = level.tiles;
  const Shape shape = shapeOf(tiles);
  std::vector<std::string> warnings = level.warnings;

  // Tile codes present, ascending, with their counts.
  // Codes 0 to kDirectCodes - 1, which are all the converter writes, are
  // counted and looked up in arrays; any other in a map.
  std::vector<std::size_t> directCounts(kDirectCodes, 0);
  std::map<std::int32_t, std::size_t> counts;
  for (std::size_t i = 0; i < tiles.values.count; ++i) {
    const std::int32_t code = valueAt(tiles.values, i);
    if (code >= 0 && code < kDirectCodes) {
      ++directCounts[static_cast<std::size_t>(code)];
    } else {
      ++counts[code];
    }
  }
  for (std::int32_t code = 0; code < kDirectCodes; ++code) {
    if (directCounts[static_cast<std::size_t>(code)] > 0) {
      counts[code] = directCounts[static_cast<std::size_t>(code)];
    }
  }
  std::map<std::int32_t, std::uint8_t> indexOf;
  std::vector<std::uint8_t> directIndex(kDirectCodes, kOtherCode);
  for (const auto& [code, count] : counts) {
    if (indexOf.size() == kMaxCodes) {
      warnings.push_back("tiles: more than 255 different codes; the rest are drawn as other");
      break;
    }
    const auto index = static_cast<std::uint8_t>(indexOf.size());
    indexOf.emplace(code, index);
    if (code >= 0 && code < kDirectCodes) directIndex[static_cast<std::size_t>(code)] = index;
  }
  auto indexOfCode = [&](std::int32_t code) {
    if (code >= 0 && code < kDirectCodes) return directIndex[static_cast<std::size_t>(code)];
    const auto found = indexOf.find(code);
    return found == indexOf.end() ? kOtherCode : found->second;
  };

  std::vector<std::uint8_t> flags(shape.rows * shape.cols, 0);
  markList(level.landslides, shape, kLandslideFlag, flags);
  markList(level.lavaSpread, shape, kLavaFlag, flags);

  std::int32_t heightLow = std::numeric_limits<std::int32_t>::max();
  std::int32_t heightHigh = std::numeric_limits<std::int32_t>::min();
  for (std::size_t r = 0; r < shape.rows; ++r) {
    const RowView h = rowView(level.height, r);
    for (std::size_t c = 0; c < std::min(rowLength(tiles, r), h.length); ++c) {
      const std::int32_t height = clampHeight(valueAt(*h.values, h.start + c));
      heightLow = std::min(heightLow, height);
      heightHigh = std::max(heightHigh, height);
    }
  }
  if (heightLow > heightHigh) heightLow = heightHigh = 0;

  std::string meta;
  auto put = [&meta](auto... pieces) { (meta.append(std::string_view(pieces)), ...); };
  auto number = [](auto value) { return std::to_string(value); };
  const std::string rowcount = level.rowcount ? number(*level.rowcount) : "null";
  const std::string colcount = level.colcount ? number(*level.colcount) : "null";
  put("{\"file\":", jsonString(fileName), ",\"rowcount\":", rowcount, ",\"colcount\":", colcount);
  put(",\"rows\":", number(shape.rows), ",\"cols\":", number(shape.cols));
  put(",\"marginRows\":", number(shape.marginRows), ",\"marginCols\":", number(shape.marginCols));
  put(",\"codes\":[");
  for (const auto& [code, index] : indexOf) put(index == 0 ? "" : ",", number(code));
  put("],\"counts\":[");
  for (const auto& [code, index] : indexOf) put(index == 0 ? "" : ",", number(counts[code]));
  put("],\"totals\":{\"crystals\":", number(gridSum(level.crystals)));
  put(",\"ore\":", number(gridSum(level.ore)));
  put(",\"landslides\":", number(entryCount(level.landslides)));
  put(",\"lavaspread\":", number(entryCount(level.lavaSpread)), "}");
  put(",\"heightLow\":", number(heightLow), ",\"heightHigh\":", number(heightHigh));
  put(",\"warnings\":[");
  for (std::size_t i = 0; i < warnings.size(); ++i) put(i == 0 ? "" : ",", jsonString(warnings[i]));
  put("]}");

  const std::string_view page = kPreviewPageTemplate;
  const std::size_t metaAt = page.find(kMetaMarker);
  const std::size_t cellsAt = page.find(kCellsMarker);
  PageOut out{stream, {}};
  out.block.reserve(PageOut::kBlock + 64);
  out.put(page.substr(0, metaAt));
  out.put(meta);
  out.put(page.substr(metaAt + kMetaMarker.size(), cellsAt - metaAt - kMetaMarker.size()));

  for (std::size_t r = 0; r < shape.rows; ++r) {
    const RowView t = rowView(tiles, r);
    const RowView h = rowView(level.height, r);
    const RowView cr = rowView(level.crystals, r);
    const RowView o = rowView(level.ore, r);
    for (std::size_t c = 0; c < shape.cols; ++c) {
      std::array<std::uint8_t, 6> cell{};
      std::uint8_t f = flags[r * shape.cols + c];
      if (c < t.length) {
        cell[0] = indexOfCode(valueAt(*t.values, t.start + c));
      } else {
        f |= kNoTileFlag;
      }
      if (c < h.length) {
        const std::int32_t value = valueAt(*h.values, h.start + c);
        const auto height = static_cast<std::uint16_t>(clampHeight(value));
        cell[1] = static_cast<std::uint8_t>(height & 0xff);
        cell[2] = static_cast<std::uint8_t>(height >> 8);
        f |= kHeightFlag;
      }
      if (c < cr.length) cell[3] = clampByte(valueAt(*cr.values, cr.start + c));
      if (c < o.length) cell[4] = clampByte(valueAt(*o.values, o.start + c));
      cell[5] = f;
      putBase64(out, cell);
    }
  }
  out.put(page.substr(cellsAt + kCellsMarker.size()));
  out.flush();
  stream.flush();
  return static_cast<bool>(stream);
}
