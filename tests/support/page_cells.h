// Reads a preview page back: its data (the JSON object in the page) and
// every cell of its cell data, decoded by the layout and flags that the
// page's data declares, as the page's own script reads them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/json_value.h"

namespace testing_support {

// One decoded cell, comparable as a whole with ==. `hasHeight` tells a cell with a height of 0
// from one without a height.
struct PageCell {
  std::int64_t code = 0;  // the legend's code; -1 for "other"
  std::int32_t height = 0;
  bool hasHeight = false;
  int crystals = 0;
  int ore = 0;
  bool landslide = false;
  bool lavaSpread = false;

  bool operator==(const PageCell&) const = default;
};

struct DecodedPage {
  JsonValue data;
  std::vector<std::vector<PageCell>> rows;  // each as long as the page says
};

// Takes what lies between the first `open` and the next `close` after it. A missing marker and an
// empty stretch both give an empty string; decodePage reports that as missing data for the JSON,
// and as zero cell bytes for the cells.
inline std::string textBetween(const std::string& html, const std::string& open,
                               const std::string& close) {
  const std::size_t start = html.find(open);
  if (start == std::string::npos) return {};
  const std::size_t from = start + open.size();
  const std::size_t end = html.find(close, from);
  return end == std::string::npos ? std::string() : html.substr(from, end - from);
}

// Gathers six bits a character and emits a byte whenever eight are held. For "TWE=", the values 19
// and 22 give 77 with four bits left, then 4 gives 97 with two bits left, which are dropped.
// Characters outside the alphabet, such as line breaks and the padding sign, are skipped.
inline std::vector<std::uint8_t> decodeBase64(const std::string& text) {
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<std::uint8_t> out;
  std::uint32_t bits = 0;
  int held = 0;
  for (char c : text) {
    const std::size_t v = alphabet.find(c);
    if (v == std::string::npos) continue;
    bits = bits << 6 | static_cast<std::uint32_t>(v);
    held += 6;
    if (held >= 8) {
      held -= 8;
      out.push_back(static_cast<std::uint8_t>(bits >> held & 0xff));
    }
  }
  return out;
}

// False, with `error` set, when the page holds no readable data or cells.
inline bool decodePage(const std::string& html, DecodedPage& page, std::string& error) {
  const std::string json =
      textBetween(html, "<script type=\"application/json\" id=\"level-meta\">", "</script>");
  if (!parseJson(json, page.data)) {
    error = "no page data";
    return false;
  }
  const std::vector<std::uint8_t> bytes = decodeBase64(
      textBetween(html, "<script type=\"text/plain\" id=\"level-cells\">", "</script>"));
  const JsonValue& at = page.data["cell"];
  const JsonValue& flags = page.data["flags"];
  const JsonValue& legend = page.data["legend"];
  const auto size = static_cast<std::size_t>(at["size"].number);
  const JsonValue& runs = page.data["rowRuns"];
  std::size_t next = 0;
  // `rowRuns` is a flat list of pairs, cells in a row and then how many such rows: 3, 2, 5, 1
  // means two rows of three cells, then one row of five. `next` runs on through all of them, as
  // the cells lie end to end.
  for (std::size_t i = 0; i + 1 < runs.items.size(); i += 2) {
    for (std::int64_t k = 0; k < runs[i + 1].number; ++k) {
      std::vector<PageCell>& row = page.rows.emplace_back();
      for (std::int64_t c = 0; c < runs[i].number; ++c, next += size) {
        // Must come before the cell's address is taken, so that a short page ends in an error and
        // not in a read past the bytes.
        if (next + size > bytes.size()) {
          error = "fewer cells than the rows hold";
          return false;
        }
        const std::uint8_t* cell = &bytes[next];
        // Reads one byte of the current cell at the offset the page declares for that field, so a
        // changed layout needs no change here.
        auto byteAt = [&](const char* key) {
          return cell[static_cast<std::size_t>(at[key].number)];
        };
        const std::uint8_t index = byteAt("tile");
        const std::uint8_t f = byteAt("flags");
        PageCell decoded;
        // An index past the end of the legend stands for "other" and becomes -1.
        decoded.code = index < legend.items.size() ? legend[index]["code"].number : -1;
        const auto h = static_cast<std::size_t>(at["height"].number);
        // Two bytes, low one first, taken as a signed 16-bit number: 0x38 then 0xff make 0xff38,
        // which is -200.
        decoded.height =
            static_cast<std::int16_t>(static_cast<std::uint16_t>(cell[h] | cell[h + 1] << 8));
        decoded.hasHeight = (f & flags["height"].number) != 0;
        // Without the flag the height bytes mean nothing, so they are cleared; otherwise two cells
        // without a height could compare as different.
        if (!decoded.hasHeight) decoded.height = 0;
        decoded.crystals = byteAt("crystals");
        decoded.ore = byteAt("ore");
        decoded.landslide = (f & flags["landslide"].number) != 0;
        decoded.lavaSpread = (f & flags["lavaSpread"].number) != 0;
        row.push_back(decoded);
      }
    }
  }
  // Every byte must belong to a cell of some row, so leftover bytes mean the row list and the cell
  // data disagree.
  if (next != bytes.size()) {
    error = "more cells than the rows hold";
    return false;
  }
  return true;
}

}  // namespace testing_support
