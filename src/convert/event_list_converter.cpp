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

namespace {

// The coordinates' texts: "x," for every column an entry can name, and the
// current row's "y\n" (trace) and "y/" for each entry (level), remade at
// each row end.
struct ListTexts {
  std::vector<NumberText> columns;  // x + 1, for x from -1 to width (to 1 for a width of 0)
  NumberText traceRow;
  std::vector<NumberText> entryRows;
};

void makeRowTexts(ListTexts& texts, const EventRules& rules, std::int64_t ypos) {
  texts.traceRow = numberText(ypos, '\n');
  for (std::size_t i = 0; i < texts.entryRows.size(); ++i) {
    texts.entryRows[i] = numberText(ypos + rules.entries[i].row, '/');
  }
}

ListTexts makeListTexts(const EventRules& rules, std::int64_t width) {
  ListTexts texts;
  const std::int64_t lastColumn = std::max<std::int64_t>(width, 1);
  for (std::int64_t x = -1; x <= lastColumn; ++x) texts.columns.push_back(numberText(x, ','));
  texts.entryRows.resize(rules.entries.size());
  makeRowTexts(texts, rules, 0);
  return texts;
}

// What a pass narrates of a cell: its bytes, its text, and for a marked
// cell its coordinates.
struct CellTrace {
  const EventRules& rules;
  std::string markedStart;  // each marked line's start up to the coordinates
  LowByteLines lineStarts;
};

CellTrace makeCellTrace(const EventRules& rules) {
  CellTrace t{rules, std::string(rules.markedWord) + " At Morvantis coords ", {}};
  t.lineStarts = lowByteLines(kPassGap, [&rules, marked = t.markedStart](std::uint8_t low) {
    return std::string(low == 0 ? rules.unmarkedText : std::string_view(marked));
  });
  return t;
}

inline void traceCell(ConsoleTrace& trace, CellTrace& t, CellBytes bytes, const ListTexts& texts,
                      std::int64_t xpos) {
  if (!sinkOpen(trace)) return;
  const bool marked = bytes.low != 0;
  if (bytes.high == 0) {
    putTraceLine(trace, lowByteLine(t.lineStarts, bytes.low));
  } else {
    putCellBytes(trace, bytes, kPassGap);
    putText(trace, marked ? std::string_view(t.markedStart) : t.rules.unmarkedText);
  }
  if (marked) {
    putFixedText(trace, texts.columns[static_cast<std::size_t>(xpos + 1)]);
    putFixedText(trace, texts.traceRow);
  }
}

// A marked cell's entries.
inline void writeEntries(LevelText& level, const EventRules& rules, const ListTexts& texts,
                         std::int64_t xpos) {
  for (std::size_t i = 0; i < texts.entryRows.size(); ++i) {
    putFixedText(level,
                 texts.columns[static_cast<std::size_t>(xpos + rules.entries[i].column + 1)]);
    putFixedText(level, texts.entryRows[i]);
  }
}

// Whether any of a mark's entries names a cell off the map.
bool namesCellOffMap(const EventRules& rules, const GridGeometry& geometry, std::int64_t xpos,
                     std::int64_t ypos) {
  for (const EntryOffset& entry : rules.entries) {
    const std::int64_t column = xpos + entry.column, row = ypos + entry.row;
    if (column < 0 || column >= geometry.sourceWidth || row < 0 || row >= geometry.sourceHeight) {
      return true;
    }
  }
  return false;
}

}  // namespace

ListEnd writeEventList(LevelText& level, ConsoleTrace& trace, const MapSet& set,
                       const GridGeometry& geometry, EventKind kind, NeedsLook* looks) {
  const EventRules& rules = rulesOf(kind);
  const MapLayer& layer = layerOf(set, rules.layer);
  if (!layer.present) return ListEnd::Completed;
  putText(trace, rules.header);
  putText(level, rules.prefix);

  CellTrace cellTrace = makeCellTrace(rules);
  // 64-bit counters: a huge one-column layer must not overflow the row count.
  std::int64_t xpos = 0;
  std::int64_t ypos = 0;
  const std::int64_t width = geometry.sourceWidth;
  ListTexts texts = makeListTexts(rules, width);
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
      makeRowTexts(texts, rules, ypos);
    }
    const CellBytes bytes = cellAt(layer, cell.offset);
    traceCell(trace, cellTrace, bytes, texts, xpos);
    if (bytes.low != 0) {
      writeEntries(level, rules, texts, xpos);
      if (looks != nullptr && namesCellOffMap(rules, geometry, xpos, ypos)) {
        noteLook(*looks, cell.cellNumber, geometry.sourceWidth, LookKind::Outside);
      }
    }
    ++xpos;
  }
  return ListEnd::Completed;
}
