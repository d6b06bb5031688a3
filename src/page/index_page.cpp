/*
 * Gathers a campaign's maps into one HTML page by putting JSON in the place of a marker in an
 * embedded template. makeThumbnail samples a level's tiles grid down to a small grid of legend
 * indexes, which travels inside an IndexEntry until indexData writes it out. writeIndexPage has
 * the whole JSON text ready before it opens the file, then sends the template's first half, the
 * data and the second half to the file's sink.
 */
#include "page/index_page.h"

#include "level/tile_kinds.h"
#include "page/base64.h"
#include "page/code_index.h"
#include "page/json_writer.h"
#include "page/level_page.h"
#include "text/counted.h"
#include "text/text_sink.h"
#include "text/utf8.h"

extern const std::string_view kIndexPageTemplate;

namespace {

constexpr std::string_view kDataMarker = "<!--CAMPAIGN-DATA-->";
// Equals kOtherCodeIndex and can't be a legend index, since a legend of at most 255 codes ends at
// index 254.
constexpr std::uint8_t kNoCell = 255;

void putThumbnail(JsonWriter& w, const Thumbnail& t) {
  beginObject(w);
  jsonMember(w, "cols", static_cast<std::int64_t>(t.cols));
  jsonMember(w, "rows", static_cast<std::int64_t>(t.rows));
  jsonMember(w, "step", static_cast<std::int64_t>(t.step));
  jsonMember(w, "none", kNoCell);
  jsonKey(w, "colours");
  beginArray(w);
  for (const std::string& colour : t.colours) jsonText(w, colour);
  endArray(w);
  jsonKey(w, "hidden");
  beginArray(w);
  for (const bool hidden : t.hidden) jsonFlag(w, hidden);
  endArray(w);
  jsonTextMember(w, "cells", t.cells);
  endObject(w);
}

// Every entry gets the same members whatever its status: texts that don't apply are written empty
// and a missing thumbnail as null.
void putEntry(JsonWriter& w, const IndexEntry& e) {
  beginObject(w);
  jsonTextMember(w, "name", e.name);
  jsonTextMember(w, "status", indexStatusText(e.status));
  jsonTextMember(w, "message", e.message);
  jsonTextMember(w, "nextStep", e.nextStep);
  jsonTextMember(w, "warning", e.warning);
  jsonTextMember(w, "facts", e.facts);
  jsonMember(w, "width", e.geometry.sourceWidth);
  jsonMember(w, "height", e.geometry.sourceHeight);
  jsonMember(w, "side", e.geometry.side);
  jsonMember(w, "crystals", e.totals.crystals);
  jsonMember(w, "ore", e.totals.ore);
  jsonMember(w, "landslides", e.totals.landslideEntries);
  jsonMember(w, "lavaspread", e.totals.lavaSpreadEntries);
  jsonMember(w, "looks", e.looks);
  jsonTextMember(w, "looksText", e.looksText);
  jsonTextMember(w, "page", e.pageLink);
  jsonKey(w, "thumbnail");
  if (e.thumbnail) {
    putThumbnail(w, *e.thumbnail);
  } else {
    jsonNull(w);
  }
  endObject(w);
}

}  // namespace

std::string_view indexStatusText(IndexStatus status) {
  switch (status) {
    case IndexStatus::Converted: return "converted";
    case IndexStatus::PassedOver: return "passed over";
    case IndexStatus::Failed: break;
  }
  return "failed";
}

Thumbnail makeThumbnail(const LevelFile& level) {
  const LevelGrid& tiles = level.tiles;
  Thumbnail t;
  t.rows = rowCount(tiles);
  for (std::size_t r = 0; r < t.rows; ++r) t.cols = std::max(t.cols, rowLength(tiles, r));
  // Rounds up, so that the longer side fits in 128 cells: 300 columns give (300 + 127) / 128 = 3,
  // and 100 columns are drawn. The floor of 1 keeps an empty grid from dividing by zero below.
  t.step =
      std::max<std::size_t>(1, (std::max(t.cols, t.rows) + kThumbnailCells - 1) / kThumbnailCells);
  // The legend covers the whole grid, not just the sampled cells. Colours and hidden flags are
  // added in its order, so one index serves both lists.
  const CodeIndex codes = indexCodes(tiles.values);
  for (const CodeCount& entry : codes.legend) {
    const TileStyle style = tileStyle(entry.code);
    t.colours.emplace_back(style.colour);
    t.hidden.push_back(style.hidden);
  }
  std::vector<std::uint8_t> cells;
  const std::size_t rows = (t.rows + t.step - 1) / t.step;
  const std::size_t cols = (t.cols + t.step - 1) / t.step;
  for (std::size_t r = 0; r < rows; ++r) {
    const std::size_t row = r * t.step;
    for (std::size_t c = 0; c < cols; ++c) {
      const std::size_t col = c * t.step;
      // Rows may differ in length. This test must come before the lookup, because a column past
      // the row's end, added to the row's start, would pick a value that isn't this row's.
      if (col >= rowLength(tiles, row)) {
        cells.push_back(kNoCell);
        continue;
      }
      const std::uint8_t index =
          indexOfCode(codes, valueAt(tiles.values, rowStart(tiles, row) + col));
      cells.push_back(index == kOtherCodeIndex ? kNoCell : index);
    }
  }
  // The full grid's size was needed for the step and the cell counts; from here on these hold the
  // thumbnail's own size.
  t.cols = cols;
  t.rows = rows;
  t.cells = base64Text(cells);
  return t;
}

std::string pageLink(std::string_view relative, std::string_view page) {
  std::string link;
  for (const char ch : relative) {
    const auto c = static_cast<unsigned char>(ch);
    // "%" itself is outside this set, so a folder really named "a%20b" becomes "a%2520b" and is
    // not mistaken for one with a space.
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                            c == '~' || c == '/';
    if (unreserved) {
      link += static_cast<char>(c);
    } else {
      link += '%';
      link += hexDigit(c >> 4u, true);
      link += hexDigit(c, true);
    }
  }
  return link + "/" + std::string(page);
}

std::string indexData(std::string_view campaign, std::string_view summary,
                      const std::vector<IndexEntry>& entries) {
  std::string out;
  JsonWriter w{nullptr, &out};
  beginObject(w);
  jsonTextMember(w, "campaign", campaign);
  jsonTextMember(w, "summary", summary);
  jsonKey(w, "maps");
  beginArray(w);
  for (const IndexEntry& entry : entries) putEntry(w, entry);
  endArray(w);
  endObject(w);
  return out;
}

IndexPageWrite writeIndexPage(std::string_view campaign, std::string_view summary,
                              const std::vector<IndexEntry>& entries, const std::string& shown,
                              const NewFileOpener& open) {
  const std::string data = indexData(campaign, summary, entries);
  NewFile file = open();
  if (!sinkGiven(file.sink)) {
    return {false, pageNotWritten(shown, {FileEnd::Failed, file.failure})};
  }
  const std::string_view html = kIndexPageTemplate;
  const std::size_t at = html.find(kDataMarker);
  PageText out = makePageText(file.sink);
  putText(out, html.substr(0, at));
  putText(out, data);
  putText(out, html.substr(at + kDataMarker.size()));
  // closeText runs first, as the argument, and its result tells finish whether all the text got
  // through.
  const FileOutcome outcome = file.finish(closeText(out));
  if (outcome.end != FileEnd::InPlace) return {false, pageNotWritten(shown, outcome)};
  const auto maps = static_cast<std::int64_t>(entries.size());
  return {true, "Wrote " + shown + " (" + std::to_string(maps) + " " +
                    std::string(plural(maps, "map", "maps")) + ")."};
}
