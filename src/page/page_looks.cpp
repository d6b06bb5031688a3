#include "page/page_looks.h"

#include <algorithm>
#include <string>
#include <vector>

#include "page/base64.h"

namespace {

// The row nearest to `row`, when it has a cell to mark.
bool nearestRow(const LevelGrid& tiles, std::int64_t row, std::size_t& found) {
  // Needs at least one row, or `last` would be -1 and the clamp's bounds reversed; outsideLooks
  // returns early for a grid without rows. In a grid of 20 rows, row -3 becomes 0 and row 25
  // becomes 19. If the row found is empty the answer is false, and no other row is tried.
  const auto last = static_cast<std::int64_t>(rowCount(tiles)) - 1;
  found = static_cast<std::size_t>(std::clamp<std::int64_t>(row, 0, last));
  return rowLength(tiles, found) > 0;
}

void noteOutside(NeedsLook& looks, const EventList& list, const LevelGrid& tiles) {
  const std::size_t rows = rowCount(tiles);
  for (std::size_t i = 0; i < entryCount(list); ++i) {
    const std::int64_t column = valueAt(list.columns, i), row = valueAt(list.rows, i);
    // onRow is settled first, so that rowLength is asked only about a row the grid has. The column
    // is held against that row's own length, so the same column can be inside one row and outside
    // the next.
    const bool onRow = row >= 0 && static_cast<std::uint64_t>(row) < rows;
    if (onRow && column >= 0 &&
        static_cast<std::uint64_t>(column) < rowLength(tiles, static_cast<std::size_t>(row))) {
      continue;
    }
    std::size_t r = 0;
    if (!nearestRow(tiles, row, r)) continue;
    // nearestRow has shown that the row has a cell, so the upper bound is at least 0. Column 50 in
    // a row of 40 cells becomes 39, and the look is noted at that moved position, not at the
    // entry's own.
    const auto c = static_cast<std::size_t>(
        std::clamp<std::int64_t>(column, 0, static_cast<std::int64_t>(rowLength(tiles, r)) - 1));
    noteLookAt(looks, rowStart(tiles, r) + c, static_cast<std::int64_t>(c),
               static_cast<std::int64_t>(r), LookKind::Outside);
  }
}

void putKinds(JsonWriter& w, const PageLooks& p) {
  jsonKey(w, "kinds");
  beginObject(w);
  for (std::size_t k = 0; k < kLookKinds; ++k) {
    const auto kind = static_cast<LookKind>(k);
    jsonKey(w, lookKindName(kind));
    if (p.everyKind || kind == LookKind::Outside) {
      jsonNumber(w, p.looks->kinds[k]);
    } else {
      jsonNull(w);  // this page cannot know it
    }
  }
  endObject(w);
  // What the port did, each kind's name, and how to fix it.
  for (const std::string_view key : {"said", "named", "fixes"}) {
    jsonKey(w, key);
    beginObject(w);
    for (std::size_t k = 0; k < kLookKinds; ++k) {
      const auto kind = static_cast<LookKind>(k);
      const LookWords words = lookWords(kind);
      jsonTextMember(w, lookKindName(kind),
                     key == "said"    ? words.said
                     : key == "named" ? words.one
                                      : words.fix);
    }
    endObject(w);
  }
}

void putListed(JsonWriter& w, const NeedsLook& looks) {
  jsonKey(w, "listed");
  beginArray(w);
  for (const LookCell& cell : listedLooks(looks)) {
    beginArray(w);
    jsonNumber(w, cell.column);
    jsonNumber(w, cell.row);
    jsonText(w, lookKindName(cell.kind));
    endArray(w);
  }
  endArray(w);
  // The cells past the list, which the drawing marks all the same.
  jsonMember(w, "more", looks.cells - static_cast<std::int64_t>(looks.first.size()));
}

// Each cell of the tiles grid as a bit, in the file's order, the first cell
// the lowest bit of the first byte; a map's cell is the grid's cell at its
// column and row.
std::string cellBits(const PageLooks& p, const LevelGrid& tiles) {
  const std::size_t cells = tiles.values.count;
  // Rounded up to whole bytes: 17 cells take 3 bytes, and the unused bits of the last one stay 0.
  std::vector<std::uint8_t> bits((cells + 7) / 8, 0);
  const std::vector<std::uint8_t>& seen = p.looks->seen;
  const auto width = static_cast<std::size_t>(p.width);
  for (std::size_t k = 0; k < seen.size(); ++k) {
    if (seen[k] == 0) continue;
    std::size_t i = k;
    // In a map 10 cells wide, cell 23 is column 3 of row 2; in a grid with rows of 12 cells that
    // is cell 27. Without this step the marks would drift further with each row.
    if (width > 0) {
      const std::size_t r = k / width, c = k % width;
      if (r >= rowCount(tiles) || c >= rowLength(tiles, r)) continue;  // not drawn
      i = rowStart(tiles, r) + c;
    }
    if (i < cells) bits[i / 8] = static_cast<std::uint8_t>(bits[i / 8] | 1U << (i % 8));
  }
  return base64Text(bits);
}

}  // namespace

NeedsLook outsideLooks(const LevelFile& level) {
  NeedsLook looks;
  if (rowCount(level.tiles) == 0) return looks;
  noteOutside(looks, level.landslides, level.tiles);
  noteOutside(looks, level.lavaSpread, level.tiles);
  return looks;
}

void writePageLooks(JsonWriter& w, const PageLooks& looks, const LevelGrid& tiles) {
  // Returns before the key is written, since a key without a value would break the object around
  // it.
  if (looks.looks == nullptr) return;
  jsonKey(w, "looks");
  beginObject(w);
  jsonFlagMember(w, "everyKind", looks.everyKind);
  jsonMember(w, "count", looks.looks->cells);
  putKinds(w, looks);
  putListed(w, *looks.looks);
  jsonTextMember(w, "cells", cellBits(looks, tiles));
  endObject(w);
}
