#include "convert/event_list_converter.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/cell_trace.h"
#include "convert/cell_walk.h"

namespace {

// Where a marked cell's entries point, from the cell itself.
struct EntryOffset {
  std::int64_t column;
  std::int64_t row;
};

struct EventRules {
  LayerId layer;
  std::string_view header;  // the landslide one has no line end
  std::string_view prefix;
  std::string_view markedWord;
  std::string_view unmarkedText;
  std::span<const EntryOffset> entries;  // in the order they are written
};

// A landslide names the four cells that share an edge with its mark; lava
// spread names the marked cell itself. Neither is clipped to the map.
constexpr EntryOffset kEdgeNeighbours[] = {{1, 0}, {-1, 0}, {0, -1}, {0, 1}};
constexpr EntryOffset kTheCellItself[] = {{0, 0}};

const EventRules& rulesOf(EventKind kind) {
  static constexpr EventRules kLandslide{
      LayerId::Fall, "Setting up landslides!",       "20:",
      "Landslide!",  "No landslides on this tile\n", kEdgeNeighbours};
  static constexpr EventRules kLavaSpread{
      LayerId::Erod, "Erosion!\n", "60:", "Erosion!", "No erosion on this tile\n", kTheCellItself};
  return kind == EventKind::Landslide ? kLandslide : kLavaSpread;
}

}  // namespace

LayerId eventLayer(EventKind kind) {
  return rulesOf(kind).layer;
}

std::int64_t entriesPerMark(EventKind kind) {
  return static_cast<std::int64_t>(rulesOf(kind).entries.size());
}

ListEnd writeEventList(LevelText& level, ConsoleTrace& trace, const MapSet& set,
                       const GridGeometry& geometry, EventKind kind) {
  const EventRules& rules = rulesOf(kind);
  const MapLayer& layer = layerOf(set, rules.layer);
  if (!layer.present) return ListEnd::Completed;

  putText(trace, rules.header);
  putText(level, rules.prefix);

  // Each line's start up to the coordinates.
  const std::string markedStart = std::string(rules.markedWord) + " At Morvantis coords ";
  LowByteLines lineStarts = lowByteLines("    ", [&](std::uint8_t low) {
    return std::string(low == 0 ? rules.unmarkedText : std::string_view(markedStart));
  });

  // 64-bit counters: a huge one-column layer must not overflow the row count.
  std::int64_t xpos = 0;
  std::int64_t ypos = 0;
  const std::int64_t width = geometry.sourceWidth;

  // The coordinates' texts: "x," for every column an entry can name, and the
  // current row's "y\n" (trace) and "y/" for each entry (level), remade at
  // each row end.
  std::vector<NumberText> columns;  // x + 1, for x from -1 to width (to 1 for a width of 0)
  const std::int64_t lastColumn = std::max<std::int64_t>(width, 1);
  for (std::int64_t x = -1; x <= lastColumn; ++x) columns.push_back(numberText(x, ','));
  NumberText traceRow;
  std::vector<NumberText> entryRows(rules.entries.size());
  const auto makeRowTexts = [&] {
    traceRow = numberText(ypos, '\n');
    for (std::size_t i = 0; i < entryRows.size(); ++i) {
      entryRows[i] = numberText(ypos + rules.entries[i].row, '/');
    }
  };
  makeRowTexts();
  CellWalk walk = startCellWalk(set, geometry);
  WalkCell cell;
  while (nextCell(walk, cell)) {
    if (xpos > width) {
      putText(trace, kWidthFailure);
      return ListEnd::Stopped;
    }
    if (xpos == width) {
      ++ypos;
      putText(trace, "End of line reached. Incrementing ypos and resetting xpos.\n");
      xpos = 0;
      makeRowTexts();
    }
    const CellBytes bytes = cellAt(layer, cell.offset);
    const bool marked = bytes.low != 0;
    if (sinkOpen(trace)) {
      if (bytes.high == 0) {
        putTraceLine(trace, lowByteLine(lineStarts, bytes.low));
      } else {
        putCellBytes(trace, bytes, "    ");
        putText(trace, marked ? markedStart : rules.unmarkedText);
      }
      if (marked) {
        putFixedText(trace, columns[static_cast<std::size_t>(xpos + 1)]);
        putFixedText(trace, traceRow);
      }
    }
    if (marked) {
      for (std::size_t i = 0; i < entryRows.size(); ++i) {
        putFixedText(level, columns[static_cast<std::size_t>(xpos + rules.entries[i].column + 1)]);
        putFixedText(level, entryRows[i]);
      }
    }
    ++xpos;
  }
  return ListEnd::Completed;
}
