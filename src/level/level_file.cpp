#include "level/level_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

constexpr std::size_t kReadChunk = std::size_t{1} << 16;
constexpr std::size_t kMaxLineLength = std::size_t{256} << 20;
// A list line is handed out in pieces of about this size, each ending after
// a "/": a list can run to tens of MB on one line, and its entries are read
// one by one anyway.
constexpr std::size_t kPieceSize = std::size_t{1} << 18;

// Hands out the file's lines one at a time, without their line ends, and
// refuses what is not text. Holds one chunk and one line at most, or, for a
// list line, one piece of it.
struct LineReader {
  explicit LineReader(std::istream& stream) : in(stream) {}
  std::istream& in;
  std::vector<char> chunk = std::vector<char>(kReadChunk);
  std::size_t start = 0;
  std::size_t end = 0;
  bool endOfInput = false;
  std::int64_t number = 0;  // of the line last handed out
  std::string line;         // a line that spans two chunks is gathered here
  std::string_view view;    // the line last handed out, in `chunk` or in `line`
  bool anyByte = false;
  // A list line handed out in pieces: `view` continues the line before it,
  // the line has more to come, and how much of `line` was handed out.
  bool continues = false;
  bool moreToCome = false;
  std::size_t handed = 0;
  std::size_t lineLength = 0;  // of the line so far, across its pieces
  // Where in `line` its last "/" stands, or npos. Each gathered byte is
  // searched once, so a long line without one costs no more than its length.
  std::size_t lastSlash = std::string::npos;
};

std::string hexByte(unsigned char byte) {
  const char* digits = "0123456789abcdef";
  return std::string("byte 0x") + digits[byte >> 4] + digits[byte & 15];
}

// Fails on a byte that no level file holds.
bool checkText(std::string_view text, std::int64_t line, LevelReadError& error) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\t' || (byte >= 0x20 && byte < 0x7f)) continue;
    error.line = line;
    error.expected = "text";
    error.found = byte == '\r' ? "a carriage return without a line feed" : hexByte(byte);
    return false;
  }
  return true;
}

// Sets `reader.view` to the next line, or with `pieces`, maybe to the next
// piece of a long line that ends after a "/"; false at the end of input or on
// an error (`error.line` set).
bool nextLine(LineReader& reader, LevelReadError& error, bool pieces) {
  const bool continuing = reader.moreToCome;
  if (continuing) {
    reader.line.erase(0, reader.handed);
  } else {
    reader.line.clear();
    reader.lineLength = 0;
  }
  reader.lastSlash = std::string::npos;  // the rest of a piece holds none
  reader.handed = 0;
  reader.continues = continuing;
  reader.moreToCome = false;
  const std::int64_t number = continuing ? reader.number : reader.number + 1;
  bool sawAny = continuing;
  bool gathered = continuing;  // the line is in reader.line, not in the chunk
  for (;;) {
    if (reader.start == reader.end) {
      if (reader.endOfInput) break;
      reader.in.read(reader.chunk.data(), static_cast<std::streamsize>(reader.chunk.size()));
      reader.start = 0;
      reader.end = static_cast<std::size_t>(reader.in.gcount());
      if (reader.end == 0) {
        reader.endOfInput = true;
        break;
      }
      reader.anyByte = true;
    }
    const char* from = reader.chunk.data() + reader.start;
    const std::size_t available = reader.end - reader.start;
    const void* found = std::memchr(from, '\n', available);
    const std::size_t take = found != nullptr
                                 ? static_cast<std::size_t>(static_cast<const char*>(found) - from)
                                 : available;
    sawAny = true;
    reader.start += take;
    if (found != nullptr && !gathered) {
      // The common case: the whole line lies in the chunk, so it is read in place.
      reader.view = std::string_view(from, take);
      ++reader.start;
      break;
    }
    if (reader.lineLength + take > kMaxLineLength) {
      error.line = number;
      error.expected = "a line of at most 256 MiB";
      error.found = "a longer one";
      return false;
    }
    if (pieces) {
      const std::size_t slash = std::string_view(from, take).rfind('/');
      if (slash != std::string_view::npos) reader.lastSlash = reader.line.size() + slash;
    }
    reader.line.append(from, take);
    reader.lineLength += take;
    gathered = true;
    if (found != nullptr) {
      ++reader.start;  // the line feed
      break;
    }
    if (reader.line.size() >= kPieceSize && reader.lastSlash != std::string::npos) {
      reader.handed = reader.lastSlash + 1;
      reader.moreToCome = true;
      reader.view = std::string_view(reader.line).substr(0, reader.handed);
      reader.number = number;
      return checkText(reader.view, number, error);
    }
  }
  if (!sawAny) return false;
  if (gathered) reader.view = reader.line;
  reader.number = number;
  if (!reader.view.empty() && reader.view.back() == '\r') reader.view.remove_suffix(1);
  return checkText(reader.view, number, error);
}

std::string quoted(std::string_view text) {
  constexpr std::size_t kShown = 32;
  std::string out(1, '"');
  out.append(text.substr(0, kShown));
  if (text.size() > kShown) out.append("...");
  out.push_back('"');
  return out;
}

// What stands at `at`: the run of characters up to the next separator.
std::string foundAt(std::string_view line, std::size_t at) {
  if (at >= line.size()) return "the end of the line";
  std::size_t end = at;
  while (end < line.size() && line[end] != ',' && line[end] != '/' && line[end] != ':') ++end;
  if (end == at) end = at + 1;
  return quoted(line.substr(at, end - at));
}

bool fail(LevelReadError& error, std::int64_t line, std::string expected, std::string found) {
  error.line = line;
  error.expected = std::move(expected);
  error.found = std::move(found);
  return false;
}

// A decimal number at `at`, with an optional minus sign, that fits 32 bits.
// Hand-rolled: grids hold millions of short numbers.
bool parseNumber(std::string_view line, std::size_t& at, std::int32_t& value) {
  std::size_t i = at;
  const bool negative = i < line.size() && line[i] == '-';
  if (negative) ++i;
  const std::size_t digitsFrom = i;
  std::int64_t magnitude = 0;
  while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
    if (i - digitsFrom == 10) return false;  // more digits than any 32-bit number has
    magnitude = magnitude * 10 + (line[i] - '0');
    ++i;
  }
  if (i == digitsFrom) return false;
  const std::int64_t signedValue = negative ? -magnitude : magnitude;
  if (signedValue < INT32_MIN || signedValue > INT32_MAX) return false;
  value = static_cast<std::int32_t>(signedValue);
  at = i;
  return true;
}

constexpr const char* kNumberExpected = "a number from -2147483648 to 2147483647";

// "n,n,n," with the last comma optional.
bool readGridRow(std::string_view line, std::int64_t number, LevelGrid& grid,
                 LevelReadError& error) {
  grid.rowStarts.push_back(grid.values.count);
  std::size_t at = 0;
  while (at < line.size()) {
    std::int32_t value = 0;
    if (!parseNumber(line, at, value))
      return fail(error, number, kNumberExpected, foundAt(line, at));
    appendValue(grid.values, value);
    if (at == line.size()) break;
    if (line[at] != ',') return fail(error, number, "\",\" after a number", foundAt(line, at));
    ++at;
  }
  return true;
}

// "column,row/" entries from `at` on, added to `entryLine`.
bool readListEntries(std::string_view line, std::size_t at, std::int64_t number,
                     EventLine& entryLine, LevelReadError& error) {
  while (at < line.size()) {
    std::int32_t column = 0;
    std::int32_t row = 0;
    if (!parseNumber(line, at, column)) {
      return fail(error, number, "a column number", foundAt(line, at));
    }
    if (at == line.size() || line[at] != ',') {
      return fail(error, number, "\",\" between column and row", foundAt(line, at));
    }
    ++at;
    if (!parseNumber(line, at, row)) return fail(error, number, "a row number", foundAt(line, at));
    if (at == line.size() || line[at] != '/') {
      return fail(error, number, "\"/\" after an entry", foundAt(line, at));
    }
    ++at;
    appendValue(entryLine.columns, column);
    appendValue(entryLine.rows, row);
  }
  return true;
}

// "frequency:" then "column,row/" entries.
bool readListLine(std::string_view line, std::int64_t number, EventList& list,
                  LevelReadError& error) {
  EventLine& entryLine = list.lines.emplace_back();
  entryLine.line = number;
  entryLine.empty = line.empty();
  if (line.empty()) return true;
  std::size_t at = 0;
  if (!parseNumber(line, at, entryLine.frequency)) {
    return fail(error, number, "a frequency (a number) before \":\"", foundAt(line, at));
  }
  if (at == line.size() || line[at] != ':') {
    return fail(error, number, "\":\" after the frequency", foundAt(line, at));
  }
  return readListEntries(line, at + 1, number, entryLine, error);
}

enum class Section { Info, Tiles, Height, Resources, Landslides, LavaSpread, Other };

Section sectionOf(std::string_view name) {
  if (name == "info") return Section::Info;
  if (name == "tiles") return Section::Tiles;
  if (name == "height") return Section::Height;
  if (name == "resources") return Section::Resources;
  if (name == "landslidefrequency") return Section::Landslides;
  if (name == "lavaspread") return Section::LavaSpread;
  return Section::Other;
}

bool isSectionName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) {
      return false;
    }
  }
  return true;
}

// Marks a known section as seen; false when it was seen before.
bool firstTime(bool& present) {
  if (present) return false;
  present = true;
  return true;
}

bool readInfoLine(std::string_view line, std::int64_t number, LevelFile& level,
                  LevelReadError& error) {
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) {
    return fail(error, number, "a \"key:value\" line", quoted(line));
  }
  InfoEntry entry{std::string(line.substr(0, colon)), std::string(line.substr(colon + 1))};
  if (entry.key == "rowcount" || entry.key == "colcount") {
    std::size_t at = colon + 1;
    std::int32_t value = 0;
    if (!parseNumber(line, at, value) || at != line.size()) {
      return fail(error, number, "a number after " + entry.key + ":", quoted(entry.value));
    }
    (entry.key == "rowcount" ? level.rowcount : level.colcount) = value;
  }
  level.info.push_back(std::move(entry));
  return true;
}

void warnAboutShape(const std::string& name, const LevelGrid& grid,
                    const std::optional<std::int32_t>& rowcount,
                    const std::optional<std::int32_t>& colcount, std::int32_t extra,
                    std::vector<std::string>& warnings) {
  const std::string plus = extra > 0 ? " + 1" : "";
  std::size_t longest = 0;
  for (std::size_t r = 0; r < rowCount(grid); ++r) longest = std::max(longest, rowLength(grid, r));
  if (rowcount && rowCount(grid) != static_cast<std::size_t>(*rowcount + extra)) {
    warnings.push_back(name + ": " + std::to_string(rowCount(grid)) + " rows hold " +
                       std::to_string(longest) + " tokens; rowcount" + plus + " says " +
                       std::to_string(*rowcount + extra));
  }
  if (!colcount) return;
  const auto wanted = static_cast<std::size_t>(*colcount + extra);
  std::size_t odd = 0;
  for (std::size_t r = 0; r < rowCount(grid); ++r) {
    if (rowLength(grid, r) == wanted) continue;
    if (++odd <= 3) {
      warnings.push_back(name + ": row " + std::to_string(r) + " holds " +
                         std::to_string(rowLength(grid, r)) + " tokens; colcount" + plus +
                         " says " + std::to_string(wanted));
    }
  }
  if (odd > 3) {
    warnings.push_back(name + ": " + std::to_string(odd - 3) +
                       " more rows hold another number of tokens");
  }
}

void warnAboutLists(const std::string& name, const EventList& list,
                    std::vector<std::string>& warnings) {
  if (!list.present) {
    warnings.push_back(name + ": no such section");
    return;
  }
  for (const EventLine& line : list.lines) {
    if (line.empty) warnings.push_back(name + ": line " + std::to_string(line.line) + " is empty");
  }
}

void collectWarnings(LevelFile& level) {
  std::vector<std::string>& w = level.warnings;
  if (!level.infoPresent) w.push_back("info: no such section");
  if (level.infoPresent && !level.rowcount) w.push_back("info: no rowcount");
  if (level.infoPresent && !level.colcount) w.push_back("info: no colcount");
  warnAboutShape("tiles", level.tiles, level.rowcount, level.colcount, 0, w);
  if (level.height.present) {
    warnAboutShape("height", level.height, level.rowcount, level.colcount, 1, w);
  } else {
    w.push_back("height: no such section");
  }
  if (!level.resourcesPresent) {
    w.push_back("resources: no such section");
  } else {
    if (level.crystals.present) {
      warnAboutShape("crystals", level.crystals, level.rowcount, level.colcount, 0, w);
    } else {
      w.push_back("resources: no crystals: grid");
    }
    if (level.ore.present) {
      warnAboutShape("ore", level.ore, level.rowcount, level.colcount, 0, w);
    } else {
      w.push_back("resources: no ore: grid");
    }
  }
  warnAboutLists("landslidefrequency", level.landslides, w);
  warnAboutLists("lavaspread", level.lavaSpread, w);
}

}  // namespace

std::size_t entryCount(const EventList& list) {
  std::size_t count = 0;
  for (const EventLine& line : list.lines) count += line.columns.count;
  return count;
}

bool readLevelFile(std::istream& in, LevelFile& level, LevelReadError& error) {
  level = LevelFile{};
  error = LevelReadError{};
  LineReader reader(in);
  bool inSection = false;
  Section section = Section::Other;
  std::string sectionName;
  std::int64_t sectionLine = 0;
  LevelGrid* resourceGrid = nullptr;
  bool sawTiles = false;

  while (
      nextLine(reader, error,
               inSection && (section == Section::Landslides || section == Section::LavaSpread))) {
    const std::string_view line = reader.view;
    const std::int64_t number = reader.number;
    if (reader.continues) {
      EventList& list = section == Section::Landslides ? level.landslides : level.lavaSpread;
      if (!readListEntries(line, 0, number, list.lines.back(), error)) return false;
      continue;
    }
    if (!inSection) {
      if (line.empty()) continue;
      const std::string_view name = line.substr(0, line.size() - 1);
      if (line.back() != '{' || !isSectionName(name)) {
        return fail(error, number, "a section header such as \"tiles{\"", quoted(line));
      }
      inSection = true;
      sectionName = std::string(name);
      sectionLine = number;
      section = sectionOf(name);
      bool first = true;
      switch (section) {
        case Section::Info: first = firstTime(level.infoPresent); break;
        case Section::Tiles:
          first = firstTime(level.tiles.present);
          level.tiles.firstLine = number;
          sawTiles = true;
          break;
        case Section::Height:
          first = firstTime(level.height.present);
          level.height.firstLine = number;
          break;
        case Section::Resources:
          first = firstTime(level.resourcesPresent);
          resourceGrid = nullptr;
          break;
        case Section::Landslides: first = firstTime(level.landslides.present); break;
        case Section::LavaSpread: first = firstTime(level.lavaSpread.present); break;
        case Section::Other: level.otherSections.push_back({sectionName, number, {}}); break;
      }
      if (!first) return fail(error, number, "one " + sectionName + " section", "a second one");
      continue;
    }
    if (line == "}") {
      inSection = false;
      continue;
    }
    bool ok = true;
    switch (section) {
      case Section::Info: ok = readInfoLine(line, number, level, error); break;
      case Section::Tiles: ok = readGridRow(line, number, level.tiles, error); break;
      case Section::Height: ok = readGridRow(line, number, level.height, error); break;
      case Section::Resources:
        if (line == "crystals:" || line == "ore:") {
          LevelGrid& grid = line == "ore:" ? level.ore : level.crystals;
          if (!firstTime(grid.present)) {
            return fail(error, number, "one " + std::string(line) + " grid", "a second one");
          }
          grid.firstLine = number;
          resourceGrid = &grid;
        } else if (resourceGrid == nullptr) {
          return fail(error, number, "\"crystals:\" or \"ore:\"", quoted(line));
        } else {
          ok = readGridRow(line, number, *resourceGrid, error);
        }
        break;
      case Section::Landslides: ok = readListLine(line, number, level.landslides, error); break;
      case Section::LavaSpread: ok = readListLine(line, number, level.lavaSpread, error); break;
      case Section::Other: level.otherSections.back().lines.emplace_back(line); break;
    }
    if (!ok) return false;
  }
  if (error.line != 0) return false;
  if (!reader.anyByte) return fail(error, 1, "a level file", "an empty file");
  if (inSection) {
    return fail(
        error, reader.number + 1,
        "\"}\" closing the " + sectionName + " section of line " + std::to_string(sectionLine),
        "the end of the file");
  }
  if (!sawTiles) return fail(error, reader.number + 1, "a \"tiles{\" section", "none in the file");
  collectWarnings(level);
  return true;
}

std::string describeReadError(const std::string& fileName, const LevelReadError& error) {
  return fileName + ": line " + std::to_string(error.line) + ": expected " + error.expected +
         ", found " + error.found + ".";
}
