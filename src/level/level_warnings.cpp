#include "level/level_warnings.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace {

// Rows named one by one before the rest are counted.
constexpr std::size_t kRowsNamed = 3;

std::string n(std::int64_t value) {
  return std::to_string(value);
}

// `extra`: the height grid is one row and one column larger than the counts.
void warnAboutShape(const std::string& name, const LevelGrid& grid,
                    const std::optional<std::int32_t>& rowcount,
                    const std::optional<std::int32_t>& colcount, std::int64_t extra,
                    std::vector<std::string>& warnings) {
  const std::string plus = extra > 0 ? " + 1" : "";
  const auto rows = static_cast<std::int64_t>(rowCount(grid));
  std::size_t longest = 0;
  for (std::size_t r = 0; r < rowCount(grid); ++r) longest = std::max(longest, rowLength(grid, r));
  if (rowcount && rows != *rowcount + extra) {
    warnings.push_back(name + ": " + n(rows) + " rows hold " +
                       n(static_cast<std::int64_t>(longest)) + " tokens; rowcount" + plus +
                       " says " + n(*rowcount + extra));
  }
  if (!colcount) return;
  const std::int64_t wanted = *colcount + extra;
  std::int64_t odd = 0;
  for (std::size_t r = 0; r < rowCount(grid); ++r) {
    const auto length = static_cast<std::int64_t>(rowLength(grid, r));
    if (length == wanted) continue;
    if (++odd <= static_cast<std::int64_t>(kRowsNamed)) {
      std::string warning = name;
      warning += ": row " + n(static_cast<std::int64_t>(r));
      warning += " holds " + n(length) + " tokens; colcount" + plus + " says " + n(wanted);
      warnings.push_back(std::move(warning));
    }
  }
  if (odd > static_cast<std::int64_t>(kRowsNamed)) {
    warnings.push_back(name + ": " + n(odd - static_cast<std::int64_t>(kRowsNamed)) +
                       " more rows hold another number of tokens");
  }
}

void warnAboutList(const std::string& name, const EventList& list,
                   std::vector<std::string>& warnings) {
  if (!list.present) {
    warnings.push_back(name + ": no such section");
    return;
  }
  for (const std::int64_t line : list.firstEmptyLines) {
    warnings.push_back(name + ": line " + n(line) + " is empty");
  }
  const auto named = static_cast<std::int64_t>(list.firstEmptyLines.size());
  if (list.emptyLines > named) {
    warnings.push_back(name + ": " + n(list.emptyLines - named) + " more lines are empty");
  }
}

}  // namespace

std::vector<std::string> levelWarnings(const LevelFile& level) {
  std::vector<std::string> w;
  if (level.byteOrderMark) {
    w.push_back(
        "the file starts with a UTF-8 byte order mark, as Notepad saves one; it was "
        "passed over");
  }
  if (!level.infoPresent) {
    w.push_back("info: no such section");
  } else {
    if (!level.rowcount) w.push_back("info: no rowcount");
    if (!level.colcount) w.push_back("info: no colcount");
  }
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
  warnAboutList("landslidefrequency", level.landslides, w);
  warnAboutList("lavaspread", level.lavaSpread, w);
  return w;
}
