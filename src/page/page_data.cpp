/*
 * Builds the page's data as one JSON object, member by member in a fixed order. writePageData
 * opens and closes that object, and the helpers add their members to it, so they run only between
 * those two steps. Nothing is kept here from one call to the next: preparePreviewPage runs it once
 * to count the bytes, and writePreviewPage runs it again with the same values to write them.
 */
#include "page/page_data.h"

#include <optional>

#include "level/tile_kinds.h"
#include "page/cell_encoding.h"
#include "page/page_writer.h"

namespace {

// The key is written either way, with null for an absent count, so that it stays distinct from a
// count of 0.
void putCount(JsonWriter& w, std::string_view name, const std::optional<std::int32_t>& count) {
  jsonKey(w, name);
  if (count) {
    jsonNumber(w, *count);
  } else {
    jsonNull(w);
  }
}

std::int64_t whole(std::size_t value) {
  return static_cast<std::int64_t>(value);
}

// The tiles grid's row lengths as runs: length, how many rows in a row have it.
void putRowRuns(JsonWriter& w, const LevelGrid& tiles) {
  jsonKey(w, "rowRuns");
  beginArray(w);
  std::size_t r = 0;
  const std::size_t rows = rowCount(tiles);
  // Row lengths 5, 5, 3 come out as the flat list 5, 2, 3, 1. A run starts at 1, so r moves on at
  // each turn; a grid without rows gives an empty array.
  while (r < rows) {
    const std::size_t length = rowLength(tiles, r);
    std::size_t run = 1;
    while (r + run < rows && rowLength(tiles, r + run) == length) ++run;
    jsonNumber(w, whole(length));
    jsonNumber(w, whole(run));
    r += run;
  }
  endArray(w);
}

void putLegend(JsonWriter& w, const CodeIndex& codes) {
  jsonKey(w, "legend");
  beginArray(w);
  for (const CodeCount& entry : codes.legend) {
    const TileStyle style = tileStyle(entry.code);
    beginObject(w);
    jsonMember(w, "code", entry.code);
    jsonMember(w, "count", whole(entry.count));
    jsonTextMember(w, "name", style.name);
    jsonTextMember(w, "colour", style.colour);
    jsonFlagMember(w, "hidden", style.hidden);
    endObject(w);
  }
  endArray(w);
  // A member beside the legend, not an entry in it, so it is there even when the legend is empty.
  jsonKey(w, "other");
  beginObject(w);
  jsonMember(w, "index", kOtherCodeIndex);
  jsonTextMember(w, "name", "one of many other codes");
  jsonTextMember(w, "colour", kUnknownTileColour);
  endObject(w);
}

void putTotals(JsonWriter& w, const LevelSummary& s) {
  jsonKey(w, "totals");
  beginObject(w);
  jsonMember(w, "crystals", s.crystals);
  jsonMember(w, "ore", s.ore);
  jsonMember(w, "landslides", whole(s.landslides));
  jsonMember(w, "lavaspread", whole(s.lavaSpread));
  endObject(w);
  // The totals object is closed by now: the heights and warnings are members of the page's own
  // object.
  jsonMember(w, "heightLow", s.heightLow);
  jsonMember(w, "heightHigh", s.heightHigh);
  jsonKey(w, "warnings");
  beginArray(w);
  for (const std::string& warning : s.warnings) jsonText(w, warning);
  endArray(w);
}

// Where each value stands in a cell's bytes, and the bits of its flags.
void putCellLayout(JsonWriter& w) {
  // Offsets and bits are taken from the shared constants, so a change to them reaches the page's
  // data too.
  const CellLayout& at = kCellLayout;
  jsonKey(w, "cell");
  beginObject(w);
  jsonMember(w, "size", whole(at.size));
  jsonMember(w, "tile", whole(at.tile));
  jsonMember(w, "height", whole(at.height));
  jsonMember(w, "crystals", whole(at.crystals));
  jsonMember(w, "ore", whole(at.ore));
  jsonMember(w, "flags", whole(at.flags));
  endObject(w);
  jsonKey(w, "flags");
  beginObject(w);
  jsonMember(w, "landslide", kLandslideFlag);
  jsonMember(w, "lavaSpread", kLavaSpreadFlag);
  jsonMember(w, "height", kHeightFlag);
  endObject(w);
}

}  // namespace

void writePageData(JsonWriter& w, const LevelFile& level, const LevelSummary& s,
                   const PageNames& names, const PageLooks& looks) {
  beginObject(w);
  jsonTextMember(w, "file", names.file);
  jsonTextMember(w, "heading", names.heading.empty() ? names.file : names.heading);
  jsonTextMember(w, "picture", names.picture);
  putCount(w, "rowcount", level.rowcount);
  putCount(w, "colcount", level.colcount);
  jsonMember(w, "rows", whole(s.shape.rows));
  jsonMember(w, "cols", whole(s.shape.cols));
  putRowRuns(w, level.tiles);
  jsonMember(w, "marginRows", whole(s.shape.marginRows));
  jsonMember(w, "marginCols", whole(s.shape.marginCols));
  putLegend(w, s.codes);
  putTotals(w, s);
  putCellLayout(w);
  writePageLooks(w, looks, level.tiles);
  endObject(w);
}
