#include "level/level_file.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string_view>

#include "level/level_format.h"
#include "level/level_warnings.h"
#include "level/line_reader.h"

namespace {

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
  while (end < line.size() && line[end] != kGridSeparator && line[end] != kEntryEnd &&
         line[end] != kFrequencySeparator) {
    ++end;
  }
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
  if (signedValue < std::numeric_limits<std::int32_t>::min() ||
      signedValue > std::numeric_limits<std::int32_t>::max()) {
    return false;
  }
  value = static_cast<std::int32_t>(signedValue);
  at = i;
  return true;
}

constexpr const char* kNumberExpected = "a number from -2147483648 to 2147483647";

// "n,n,n," with the last comma optional; `continues`: the piece goes on a row
// begun by the piece before it.
bool readGridRow(std::string_view line, bool continues, std::int64_t number, LevelGrid& grid,
                 LevelReadError& error) {
  if (!continues) {
    // Row starts are held as 32-bit values.
    if (grid.values.count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
      return fail(error, number, "a grid of at most 2147483647 numbers", "more");
    }
    appendValue(grid.rowStarts, static_cast<std::int32_t>(grid.values.count));
  }
  std::size_t at = 0;
  while (at < line.size()) {
    std::int32_t value = 0;
    if (!parseNumber(line, at, value)) {
      return fail(error, number, kNumberExpected, foundAt(line, at));
    }
    appendValue(grid.values, value);
    if (at == line.size()) break;
    if (line[at] != kGridSeparator) {
      return fail(error, number, "\",\" after a number", foundAt(line, at));
    }
    ++at;
  }
  return true;
}

// What is kept of a file read with rows to keep, and where the reading
// stands against them. A converter writes a list line's entries in the
// order of their cells, each at most a row from its cell, so once an entry
// lies two rows past the rows kept, so do all the line's later entries:
// they are counted, not read.
struct Keeping {
  std::size_t rows = kEveryRow;  // of each grid; the height grid has one more
  bool rowPassedOver = false;    // the grid row being read, and its further pieces
  bool listPastRows = false;     // the rest of the list line being read
};

// "column,row/" entries from `at` on. Entries beyond the rows kept in either
// direction, or negative, are counted only.
bool readListEntries(std::string_view line, std::size_t at, std::int64_t number, EventList& list,
                     Keeping& keep, LevelReadError& error) {
  const std::size_t keptRows = keep.rows;
  while (at < line.size()) {
    if (keep.listPastRows) {
      list.entriesPassedOver += static_cast<std::size_t>(
          std::count(line.begin() + static_cast<std::ptrdiff_t>(at), line.end(), kEntryEnd));
      return true;
    }
    std::int32_t column = 0;
    std::int32_t row = 0;
    if (!parseNumber(line, at, column)) {
      return fail(error, number, "a column number", foundAt(line, at));
    }
    if (at == line.size() || line[at] != kGridSeparator) {
      return fail(error, number, "\",\" between column and row", foundAt(line, at));
    }
    ++at;
    if (!parseNumber(line, at, row)) return fail(error, number, "a row number", foundAt(line, at));
    if (at == line.size() || line[at] != kEntryEnd) {
      return fail(error, number, "\"/\" after an entry", foundAt(line, at));
    }
    ++at;
    const auto within = [keptRows](std::int32_t place) {
      return place >= 0 && static_cast<std::size_t>(place) < keptRows;
    };
    if (keptRows == kEveryRow || (within(column) && within(row))) {
      appendValue(list.columns, column);
      appendValue(list.rows, row);
    } else {
      ++list.entriesPassedOver;
      keep.listPastRows = row >= 0 && static_cast<std::size_t>(row) >= keptRows + 2;
    }
  }
  return true;
}

constexpr std::size_t kEmptyLinesNamed = 3;

// "frequency:" then "column,row/" entries.
bool readListLine(std::string_view line, std::int64_t number, EventList& list, Keeping& keep,
                  LevelReadError& error) {
  ++list.lineCount;
  if (line.empty()) {
    if (list.firstEmptyLines.size() < kEmptyLinesNamed) list.firstEmptyLines.push_back(number);
    ++list.emptyLines;
    return true;
  }
  std::size_t at = 0;
  std::int32_t frequency = 0;
  if (!parseNumber(line, at, frequency)) {
    return fail(error, number, "a frequency (a number) before \":\"", foundAt(line, at));
  }
  if (at == line.size() || line[at] != kFrequencySeparator) {
    return fail(error, number, "\":\" after the frequency", foundAt(line, at));
  }
  appendValue(list.frequencies, frequency);
  keep.listPastRows = false;
  return readListEntries(line, at + 1, number, list, keep, error);
}

enum class Section { Info, Tiles, Height, Resources, Landslides, LavaSpread, Other };

Section sectionOf(std::string_view name) {
  if (name == sectionKeyword(SectionId::Info)) return Section::Info;
  if (name == sectionKeyword(SectionId::Tiles)) return Section::Tiles;
  if (name == sectionKeyword(SectionId::Height)) return Section::Height;
  if (name == sectionKeyword(SectionId::Resources)) return Section::Resources;
  if (name == sectionKeyword(SectionId::LandslideFrequency)) return Section::Landslides;
  if (name == sectionKeyword(SectionId::LavaSpread)) return Section::LavaSpread;
  return Section::Other;
}

// Where a long line may be cut: after an entry in a list, after a number in a grid.
char cutOf(Section section) {
  switch (section) {
    case Section::Landslides:
    case Section::LavaSpread: return kEntryEnd;
    case Section::Tiles:
    case Section::Height:
    case Section::Resources: return kGridSeparator;
    default: return '\0';
  }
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
  const std::size_t colon = line.find(kKeySeparator);
  if (colon == std::string_view::npos || colon == 0) {
    return fail(error, number, "a \"key:value\" line", quoted(line));
  }
  const std::string_view key = line.substr(0, colon);
  if (key == kRowCountKey || key == kColCountKey) {
    std::size_t at = colon + 1;
    std::int32_t value = 0;
    if (!parseNumber(line, at, value) || at != line.size()) {
      return fail(error, number, "a number after " + std::string(key) + ":",
                  quoted(line.substr(colon + 1)));
    }
    (key == kRowCountKey ? level.rowcount : level.colcount) = value;
  }
  return true;
}

// Where the reading stands: in which section, since which line.
struct ReadState {
  bool inSection = false;
  Section section = Section::Other;
  std::string sectionName;
  std::int64_t sectionLine = 0;
  LevelGrid* resourceGrid = nullptr;  // the grid after the last label of resources
  Keeping keep;
};

// A row of `grid`, or a further piece of it, unless it lies past the
// `kept` rows of the grid.
bool readKeptRow(std::string_view line, bool continues, std::int64_t number, std::size_t kept,
                 ReadState& state, LevelGrid& grid, LevelReadError& error) {
  if (!continues) {
    state.keep.rowPassedOver = rowCount(grid) >= kept;
    if (state.keep.rowPassedOver) ++grid.rowsPassedOver;
  }
  return state.keep.rowPassedOver || readGridRow(line, continues, number, grid, error);
}

// A header line "name{" starts a section; each known one may come once.
bool openSection(std::string_view line, std::int64_t number, ReadState& state, LevelFile& level,
                 LevelReadError& error) {
  const std::string_view name = line.substr(0, line.size() - 1);
  if (line.back() != kSectionOpen || !isSectionName(name)) {
    return fail(error, number, "a section header such as \"tiles{\"", quoted(line));
  }
  state.inSection = true;
  state.sectionName = std::string(name);
  state.sectionLine = number;
  state.section = sectionOf(name);
  state.resourceGrid = nullptr;
  bool first = true;
  switch (state.section) {
    case Section::Info: first = firstTime(level.infoPresent); break;
    case Section::Tiles: first = firstTime(level.tiles.present); break;
    case Section::Height: first = firstTime(level.height.present); break;
    case Section::Resources: first = firstTime(level.resourcesPresent); break;
    case Section::Landslides: first = firstTime(level.landslides.present); break;
    case Section::LavaSpread: first = firstTime(level.lavaSpread.present); break;
    case Section::Other: break;
  }
  if (!first) return fail(error, number, "one " + state.sectionName + " section", "a second one");
  return true;
}

// A line of the resources section: a label, or a row of the grid it opens.
bool readResourcesLine(std::string_view line, bool continues, std::int64_t number, ReadState& state,
                       LevelFile& level, LevelReadError& error) {
  if (!continues && (line == kCrystalsLabel || line == kOreLabel)) {
    LevelGrid& grid = line == kOreLabel ? level.ore : level.crystals;
    if (!firstTime(grid.present)) {
      return fail(error, number, "one " + std::string(line) + " grid", "a second one");
    }
    state.resourceGrid = &grid;
    return true;
  }
  if (state.resourceGrid == nullptr) {
    return fail(error, number, "\"crystals:\" or \"ore:\"", quoted(line));
  }
  return readKeptRow(line, continues, number, state.keep.rows, state, *state.resourceGrid, error);
}

// A body line of the section, or a further piece of a long one (`continues`).
bool readBodyLine(std::string_view line, bool continues, std::int64_t number, ReadState& state,
                  LevelFile& level, LevelReadError& error) {
  const auto list = [&](EventList& events) {
    return continues ? readListEntries(line, 0, number, events, state.keep, error)
                     : readListLine(line, number, events, state.keep, error);
  };
  // The height grid has a row more than the others.
  const std::size_t keptHeights = state.keep.rows == kEveryRow ? kEveryRow : state.keep.rows + 1;
  switch (state.section) {
    case Section::Info: return readInfoLine(line, number, level, error);
    case Section::Tiles:
      return readKeptRow(line, continues, number, state.keep.rows, state, level.tiles, error);
    case Section::Height:
      return readKeptRow(line, continues, number, keptHeights, state, level.height, error);
    case Section::Resources: return readResourcesLine(line, continues, number, state, level, error);
    case Section::Landslides: return list(level.landslides);
    case Section::LavaSpread: return list(level.lavaSpread);
    case Section::Other: return true;  // not drawn, so not kept
  }
  return true;
}

bool anyOutOfMemory(const LevelFile& level) {
  const CompactValues* all[] = {
      &level.tiles.values,     &level.tiles.rowStarts,        &level.height.values,
      &level.height.rowStarts, &level.crystals.values,        &level.crystals.rowStarts,
      &level.ore.values,       &level.ore.rowStarts,          &level.landslides.columns,
      &level.landslides.rows,  &level.landslides.frequencies, &level.lavaSpread.columns,
      &level.lavaSpread.rows,  &level.lavaSpread.frequencies};
  return std::any_of(std::begin(all), std::end(all),
                     [](const CompactValues* v) { return v->outOfMemory; });
}

// The checks of a file that has been read to its end.
bool finishReading(const LineReader& reader, const ReadState& state, LevelFile& level,
                   LevelReadError& error) {
  if (!reader.anyByte) return fail(error, 1, "a level file", "an empty file");
  if (state.inSection) {
    return fail(error, reader.number + 1,
                "\"}\" closing the " + state.sectionName + " section of line " +
                    std::to_string(state.sectionLine),
                "the end of the file");
  }
  if (!level.tiles.present) {
    return fail(error, reader.number + 1, "a \"tiles{\" section", "none in the file");
  }
  level.byteOrderMark = reader.byteOrderMark;
  level.bytesRead = reader.bytesRead;
  level.warnings = levelWarnings(level);
  return true;
}

}  // namespace

bool readLevelFile(ByteSource in, LevelFile& level, LevelReadError& error, std::size_t keptRows) {
  level = LevelFile{};
  error = LevelReadError{};
  LineReader reader = makeLineReader(in);
  ReadState state;
  state.keep.rows = keptRows;
  LineRead read;
  while ((read = nextLine(reader, state.inSection ? cutOf(state.section) : '\0', error)) ==
         LineRead::Line) {
    const std::string_view line = reader.view;
    bool ok = true;
    if (reader.continues) {
      ok = readBodyLine(line, true, reader.number, state, level, error);
    } else if (!state.inSection) {
      ok = line.empty() || openSection(line, reader.number, state, level, error);
    } else if (line == kSectionClose) {
      state.inSection = false;
    } else {
      ok = readBodyLine(line, false, reader.number, state, level, error);
    }
    if (!ok) return false;
  }
  if (read == LineRead::Error) return false;
  if (anyOutOfMemory(level)) {
    error.outOfMemory = true;
    return false;
  }
  return finishReading(reader, state, level, error);
}
