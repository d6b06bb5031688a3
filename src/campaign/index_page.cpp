/*
 * Turns a campaign's map entries into one HTML page by setting JSON into a template at a marker.
 * writeIndexPage gets the JSON from indexData, writes the template up to the marker, the data and
 * the rest, and reports success only once the file is in place. makeThumbnail and pageLink prepare
 * values that an entry carries, so their results have to be in the entries before indexData runs.
 */
#include "campaign/index_page.h"

#include "level/tile_kinds.h"
#include "preview/base64.h"
#include "preview/code_index.h"
#include "preview/json_text.h"
#include "preview/level_page.h"
#include "text/text_sink.h"
#include "text/utf8.h"

extern const std::string_view kIndexPageTemplate;

namespace {

constexpr std::string_view kDataMarker = "<!--CAMPAIGN-DATA-->";
constexpr std::uint8_t kNoCell = 255;

// Leaves a comma after the value, as text() does, so the caller has to write another member next
// or overwrite that comma.
void number(std::string& out, std::string_view key, std::int64_t value) {
  appendJsonString(out, key);
  out += ':' + std::to_string(value) + ',';
}

void text(std::string& out, std::string_view key, std::string_view value) {
  appendJsonString(out, key);
  out += ':';
  appendJsonString(out, value);
  out += ',';
}

std::string_view statusText(IndexStatus status) {
  switch (status) {
    case IndexStatus::Converted: return "converted";
    case IndexStatus::PassedOver: return "passed over";
    case IndexStatus::Failed: break;
  }
  return "failed";
}

void putThumbnail(std::string& out, const Thumbnail& t) {
  out += '{';
  number(out, "cols", static_cast<std::int64_t>(t.cols));
  number(out, "rows", static_cast<std::int64_t>(t.rows));
  number(out, "step", static_cast<std::int64_t>(t.step));
  number(out, "none", kNoCell);
  appendJsonString(out, "colours");
  out += ":[";
  for (std::size_t i = 0; i < t.colours.size(); ++i) {
    if (i > 0) out += ',';
    appendJsonString(out, t.colours[i]);
  }
  out += "],";
  appendJsonString(out, "hidden");
  out += ":[";
  for (std::size_t i = 0; i < t.hidden.size(); ++i) {
    if (i > 0) out += ',';
    out += t.hidden[i] ? "true" : "false";
  }
  out += "],";
  text(out, "cells", t.cells);
  // The last member came from text(), so the final character is its comma, which becomes the
  // closing brace.
  out.back() = '}';
}

}  // namespace

Thumbnail makeThumbnail(const LevelFile& level) {
  const LevelGrid& tiles = level.tiles;
  Thumbnail t;
  t.rows = rowCount(tiles);
  for (std::size_t r = 0; r < t.rows; ++r) t.cols = std::max(t.cols, rowLength(tiles, r));
  // Rounded up so that the longer side fits: 300 tiles give (300 + 127) / 128 = 3 and so 100
  // cells, 129 tiles give 2 and 65 cells. An empty level comes to 0, which the lower bound turns
  // into 1 because the step is a divisor below.
  t.step =
      std::max<std::size_t>(1, (std::max(t.cols, t.rows) + kThumbnailCells - 1) / kThumbnailCells);
  const CodeIndex codes = indexCodes(tiles.values);
  // Both lists grow in legend order, so one cell byte indexes the colour and the hidden flag
  // alike.
  for (const CodeCount& entry : codes.legend) {
    const TileLook look = tileLook(entry.code);
    t.colours.emplace_back(look.colour);
    t.hidden.push_back(look.hidden);
  }
  std::vector<std::uint8_t> cells;
  const std::size_t rows = (t.rows + t.step - 1) / t.step;
  const std::size_t cols = (t.cols + t.step - 1) / t.step;
  for (std::size_t r = 0; r < rows; ++r) {
    // The top left tile stands for its whole block, so a lone tile between two samples does not
    // show.
    const std::size_t row = r * t.step;
    for (std::size_t c = 0; c < cols; ++c) {
      const std::size_t col = c * t.step;
      // The width is that of the longest row, so a shorter row is filled up with empty cells.
      if (col >= rowLength(tiles, row)) {
        cells.push_back(kNoCell);
        continue;
      }
      const std::uint8_t index =
          indexOfCode(codes, valueAt(tiles.values, rowStart(tiles, row) + col));
      cells.push_back(index == kOtherCodeIndex ? kNoCell : index);
    }
  }
  // From here on the sizes count thumbnail cells; until now they counted tiles, which the rounding
  // above needed.
  t.cols = cols;
  t.rows = rows;
  t.cells = base64Text(cells);
  return t;
}

std::string pageLink(std::string_view relative, std::string_view page) {
  std::string link;
  for (const char ch : relative) {
    // A UTF-8 byte above 127 can be negative as a plain char, which would upset the shift below.
    const auto c = static_cast<unsigned char>(ch);
    // The slash passes so that a nested folder stays a path. A space, byte 0x20, becomes %20, and
    // a # or ? in a folder name cannot cut the path short.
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

std::string indexData(std::string_view campaign, const std::vector<IndexEntry>& entries) {
  std::string out = "{";
  text(out, "campaign", campaign);
  appendJsonString(out, "maps");
  out += ":[";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const IndexEntry& e = entries[i];
    if (i > 0) out += ',';
    out += '{';
    text(out, "name", e.name);
    text(out, "status", statusText(e.status));
    text(out, "message", e.message);
    text(out, "warning", e.warning);
    number(out, "width", e.geometry.sourceWidth);
    number(out, "height", e.geometry.sourceHeight);
    number(out, "side", e.geometry.side);
    number(out, "crystals", e.totals.crystals);
    number(out, "ore", e.totals.ore);
    number(out, "landslides", e.totals.landslideEntries);
    number(out, "lavaspread", e.totals.lavaSpreadEntries);
    text(out, "page", e.pageLink);
    // Written last and without a comma after it, so the closing brace can follow directly.
    appendJsonString(out, "thumbnail");
    out += ':';
    if (e.thumbnail) {
      putThumbnail(out, *e.thumbnail);
    } else {
      out += "null";
    }
    out += '}';
  }
  out += "]}";
  return out;
}

IndexPageWrite writeIndexPage(std::string_view campaign, const std::vector<IndexEntry>& entries,
                              const std::string& shown, const NewFileOpener& open) {
  const std::string data = indexData(campaign, entries);
  NewFile file = open();
  if (file.stream == nullptr)
    return {false, pageNotWritten(shown, {FileEnd::Failed, file.failure})};
  const std::string_view html = kIndexPageTemplate;
  const std::size_t at = html.find(kDataMarker);
  PageText out = makePageText(file.stream);
  putText(out, html.substr(0, at));
  putText(out, data);
  putText(out, html.substr(at + kDataMarker.size()));
  // The text is closed first, and finish decides from that result whether the new file takes its
  // place.
  const FileOutcome outcome = file.finish(closeText(out));
  if (outcome.end != FileEnd::InPlace) return {false, pageNotWritten(shown, outcome)};
  return {true, "Wrote " + shown + " (" + std::to_string(entries.size()) +
                    (entries.size() == 1 ? " map)." : " maps).")};
}
