/*
 * Compares a level file that has been read with its own counts and puts each mismatch or omission
 * into one line of text. levelWarnings runs the checks in a fixed order, and each appends to the
 * same vector, so the order of calls is the order of the warnings. Kinds that could repeat without
 * limit, odd row lengths and empty list lines, name the first few and add one line with the number
 * left, which keeps the result short for a huge file.
 */
#include "level/level_warnings.h"
#include "text/counted.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "level/level_format.h"

namespace {

// Rows named one by one before the rest are counted.
constexpr std::size_t kRowsNamed = 3;

std::string n(std::int64_t value) {
  return std::to_string(value);
}

// The names the warnings give, from the format's own.
std::string section(SectionId id) {
  return std::string(sectionKeyword(id));
}
// A resources grid by its label, without the colon.
std::string gridOf(std::string_view label) {
  return std::string(label.substr(0, label.size() - 1));
}

// What a grid's mismatch means for the picture.
std::string meaningFor(const std::string& grid) {
  // Grids are told apart by name, so `grid` must be spelled as the format's keyword; crystals and
  // ore both fall through to the last text.
  if (grid == section(SectionId::Tiles)) return "the picture shows the tiles there are";
  if (grid == section(SectionId::Height)) return "cells without a height show none";
  return "cells without a count show none";
}

// `extra`: the height grid is one row and one column larger than the counts.
void warnAboutShape(const std::string& name, const LevelGrid& grid,
                    const std::optional<std::int32_t>& rowcount,
                    const std::optional<std::int32_t>& colcount, std::int64_t extra,
                    std::vector<std::string>& warnings) {
  const std::string plus = extra > 0 ? " + 1" : "";
  const std::string meaning = meaningFor(name);
  // Rows passed over count too, so a file read with a row limit is still held against its full
  // number of rows.
  const auto rows = static_cast<std::int64_t>(rowsInFile(grid));
  // The sum is made in 64 bits, so a rowcount of 2147483647 plus 1 does not overflow. For a height
  // grid with rowcount 40, 41 rows are wanted.
  if (rowcount && rows != *rowcount + extra) {
    warnings.push_back(name + ": " + n(rows) + " " + std::string(plural(rows, "row", "rows")) +
                       ", where " + std::string(kRowCountKey) + plus + " says " +
                       n(*rowcount + extra) + "; " + meaning);
  }
  // This needs no rowcount: it tells that the reading stopped keeping rows, even when the number
  // of rows is right.
  if (grid.rowsPassedOver > 0) {
    const auto kept = static_cast<std::int64_t>(rowCount(grid));
    warnings.push_back(name + ": the picture shows its first " + n(kept) + " " +
                       std::string(plural(kept, "row", "rows")) + ", the map's grid; the " +
                       n(static_cast<std::int64_t>(grid.rowsPassedOver)) +
                       " after them hold cells past it");
  }
  if (!colcount) return;
  const std::int64_t wanted = *colcount + extra;
  std::int64_t odd = 0;
  // Only kept rows can be measured, as those passed over have no start in `rowStarts`. Row numbers
  // in the warnings count from 0.
  for (std::size_t r = 0; r < rowCount(grid); ++r) {
    const auto length = static_cast<std::int64_t>(rowLength(grid, r));
    if (length == wanted) continue;
    // `odd` goes on counting after the third named row, so five odd rows give three warnings here
    // and "2 more rows" below.
    if (++odd <= static_cast<std::int64_t>(kRowsNamed)) {
      std::string warning = name + ": row " + n(static_cast<std::int64_t>(r)) + " has ";
      warning += n(length) + " " + std::string(plural(length, "number", "numbers"));
      warning += ", where " + std::string(kColCountKey) + plus + " says " + n(wanted) + "; ";
      warnings.push_back(warning + meaning);
    }
  }
  if (odd > static_cast<std::int64_t>(kRowsNamed)) {
    warnings.push_back(name + ": " + n(odd - static_cast<std::int64_t>(kRowsNamed)) +
                       " more rows have another length");
  }
}

// A list section holding one empty line is what the converter writes when
// the list's layer is absent: a list of nothing.
bool isEmptyList(const EventList& list) {
  // A section with no body line at all has a lineCount of 0 and is not matched here, yet it draws
  // no warning either, having no empty lines to name.
  return list.lineCount == 1 && list.emptyLines == 1;
}

void warnAboutList(const std::string& name, const std::string& cells, const EventList& list,
                   std::vector<std::string>& warnings) {
  if (!list.present) {
    warnings.push_back("there is no " + name + " section: the picture marks no " + cells);
    return;
  }
  if (isEmptyList(list)) return;
  // The reader stores only the first three line numbers but counts every empty line in
  // `emptyLines`; with five, the difference below is 2. The numbers are those of the whole file,
  // not of the section.
  for (const std::int64_t line : list.firstEmptyLines) {
    warnings.push_back(name + ": line " + n(line) + " is empty, so it names no cells");
  }
  const auto named = static_cast<std::int64_t>(list.firstEmptyLines.size());
  if (list.emptyLines > named) {
    warnings.push_back(name + ": " + n(list.emptyLines - named) + " more lines are empty");
  }
}

void warnAboutInfo(const LevelFile& level, std::vector<std::string>& w) {
  if (level.byteOrderMark) {
    w.push_back(
        "the file starts with a UTF-8 byte order mark, as Notepad saves one: it was passed over, "
        "and the picture is as without it");
  }
  if (!level.infoPresent) {
    w.push_back("there is no " + section(SectionId::Info) + " section: without " +
                std::string(kRowCountKey) + " and " + std::string(kColCountKey) +
                " nothing is checked against the map's size");
    // Both counts come from the info section alone, so without it the two lines below would only
    // repeat this one.
    return;
  }
  const std::string info = "the " + section(SectionId::Info) + " section gives no ";
  if (!level.rowcount) w.push_back(info + std::string(kRowCountKey) + ": rows are not counted");
  if (!level.colcount) w.push_back(info + std::string(kColCountKey) + ": rows are not measured");
}

void warnAboutResources(const LevelFile& level, std::vector<std::string>& w) {
  if (!level.resourcesPresent) {
    w.push_back("there is no " + section(SectionId::Resources) +
                " section: the picture shows no crystals or ore");
    return;
  }
  // The "crystals:" label alone is what the converter writes without Cror.map.
  if (level.crystals.present && rowCount(level.crystals) == 0 && !level.ore.present) return;
  // A crystals grid without rows gets here only if ore is present, and is then measured as 0 rows
  // against rowcount.
  if (level.crystals.present) {
    warnAboutShape(gridOf(kCrystalsLabel), level.crystals, level.rowcount, level.colcount, 0, w);
  } else {
    w.push_back(section(SectionId::Resources) + " has no " + std::string(kCrystalsLabel) +
                " grid: the picture shows no crystals");
  }
  if (level.ore.present) {
    warnAboutShape(gridOf(kOreLabel), level.ore, level.rowcount, level.colcount, 0, w);
  } else {
    w.push_back(section(SectionId::Resources) + " has no " + std::string(kOreLabel) +
                " grid: the picture shows no ore");
  }
}

}  // namespace

std::vector<std::string> levelWarnings(const LevelFile& level) {
  std::vector<std::string> w;
  warnAboutInfo(level, w);
  // Tiles need no test for presence, because finishReading rejects a file without them before it
  // asks for warnings.
  warnAboutShape(section(SectionId::Tiles), level.tiles, level.rowcount, level.colcount, 0, w);
  if (level.height.present) {
    warnAboutShape(section(SectionId::Height), level.height, level.rowcount, level.colcount, 1, w);
  } else {
    w.push_back("there is no " + section(SectionId::Height) +
                " section: the picture shows no heights");
  }
  warnAboutResources(level, w);
  warnAboutList(section(SectionId::LandslideFrequency), "landslide cells", level.landslides, w);
  warnAboutList(section(SectionId::LavaSpread), "lava-spread cells", level.lavaSpread, w);
  return w;
}
