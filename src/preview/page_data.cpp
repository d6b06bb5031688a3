/*
 * Writes what the page needs to know about a level, apart from its cells, as one JSON object.
 * pageData runs through it once from top to bottom, and the helpers append to the same string, so
 * the order of the calls is the order of the output and a nested value must directly follow its
 * key. The cell offsets and flag bits come from the constants of the cell encoding, so the data
 * describes the layout that goes with it.
 */
#include "preview/page_data.h"

#include <optional>

#include "level/tile_kinds.h"
#include "preview/cell_encoding.h"
#include "preview/json_text.h"
#include "preview/page_writer.h"

namespace {

// Refers to the caller's string instead of owning one, which lets a nested object write between
// the outer object's key() and its next member. No destructor closes it: end() has to be called
// once, after the last member.
struct JsonObject {
  std::string& out;
  bool first = true;
  // The first key brings the opening brace and later ones a comma. The caller must append exactly
  // one value before the next key() or end().
  void key(std::string_view name) {
    out += first ? "{" : ",";
    first = false;
    appendJsonString(out, name);
    out += ':';
  }
  void number(std::string_view name, std::int64_t value) {
    key(name);
    out += std::to_string(value);
  }
  void text(std::string_view name, std::string_view value) {
    key(name);
    appendJsonString(out, value);
  }
  void flag(std::string_view name, bool value) {
    key(name);
    out += value ? "true" : "false";
  }
  // Without any key the opening brace has not been written yet, so both are added here.
  void end() { out += first ? "{}" : "}"; }
};

// A count the level file doesn't give becomes null, which keeps it apart from a count of 0.
void putCount(JsonObject& o, std::string_view name, const std::optional<std::int32_t>& count) {
  o.key(name);
  o.out += count ? std::to_string(*count) : "null";
}

// The tiles grid's row lengths as runs: length, how many rows in a row have it.
void putRowRuns(std::string& out, const LevelGrid& tiles) {
  // The pairs lie flat in one array: rows of 5, 5, 5 and 7 cells give [5,3,7,1], and a grid
  // without rows gives [].
  out += '[';
  std::size_t r = 0;
  const std::size_t rows = rowCount(tiles);
  while (r < rows) {
    const std::size_t length = rowLength(tiles, r);
    // Starts at 1 for row r itself, so r moves on by at least one row each time round.
    std::size_t run = 1;
    while (r + run < rows && rowLength(tiles, r + run) == length) ++run;
    if (r > 0) out += ',';
    out += std::to_string(length) + "," + std::to_string(run);
    r += run;
  }
  out += ']';
}

// Entries keep the order of codes.legend, so a place in the array is also the index in that list.
void putLegend(std::string& out, const CodeIndex& codes) {
  out += '[';
  for (std::size_t i = 0; i < codes.legend.size(); ++i) {
    if (i > 0) out += ',';
    const TileLook look = tileLook(codes.legend[i].code);
    JsonObject entry{out};
    entry.number("code", codes.legend[i].code);
    entry.number("count", static_cast<std::int64_t>(codes.legend[i].count));
    entry.text("name", look.name);
    entry.text("colour", look.colour);
    entry.flag("hidden", look.hidden);
    entry.end();
  }
  out += ']';
}

}  // namespace

std::string pageData(const LevelFile& level, const LevelSummary& s, const PageNames& names) {
  std::string out;
  JsonObject data{out};
  data.text("file", names.file);
  data.text("heading", names.heading.empty() ? names.file : names.heading);
  data.text("picture", names.picture);
  putCount(data, "rowcount", level.rowcount);
  putCount(data, "colcount", level.colcount);
  data.number("rows", static_cast<std::int64_t>(s.shape.rows));
  data.number("cols", static_cast<std::int64_t>(s.shape.cols));
  data.key("rowRuns");
  putRowRuns(out, level.tiles);
  data.number("marginRows", static_cast<std::int64_t>(s.shape.marginRows));
  data.number("marginCols", static_cast<std::int64_t>(s.shape.marginCols));
  data.key("legend");
  putLegend(out, s.codes);
  // Kept out of the legend array: it has an index of its own and neither a code nor a count.
  data.key("other");
  {
    JsonObject other{out};
    other.number("index", kOtherCodeIndex);
    other.text("name", "one of many other codes");
    other.text("colour", kUnknownTileColour);
    other.end();
  }
  data.key("totals");
  {
    JsonObject totals{out};
    totals.number("crystals", s.crystals);
    totals.number("ore", s.ore);
    totals.number("landslides", static_cast<std::int64_t>(s.landslides));
    totals.number("lavaspread", static_cast<std::int64_t>(s.lavaSpread));
    totals.end();
  }
  data.number("heightLow", s.heightLow);
  data.number("heightHigh", s.heightHigh);
  data.key("warnings");
  out += '[';
  for (std::size_t i = 0; i < s.warnings.size(); ++i) {
    if (i > 0) out += ',';
    appendJsonString(out, s.warnings[i]);
  }
  out += ']';
  data.key("cell");
  {
    const CellLayout& at = kCellLayout;
    JsonObject cell{out};
    cell.number("size", static_cast<std::int64_t>(at.size));
    cell.number("tile", static_cast<std::int64_t>(at.tile));
    cell.number("height", static_cast<std::int64_t>(at.height));
    cell.number("crystals", static_cast<std::int64_t>(at.crystals));
    cell.number("ore", static_cast<std::int64_t>(at.ore));
    cell.number("flags", static_cast<std::int64_t>(at.flags));
    cell.end();
  }
  data.key("flags");
  {
    JsonObject flags{out};
    flags.number("landslide", kLandslideFlag);
    flags.number("lavaSpread", kLavaSpreadFlag);
    flags.number("height", kHeightFlag);
    flags.end();
  }
  data.end();
  return out;
}
