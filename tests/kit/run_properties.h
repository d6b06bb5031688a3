// Properties that every run must have, whatever the layers hold: CR LF only
// in the level file, every section in order when the run completes, the fixed
// resources section without Cror.map, the old level file kept byte for byte
// by every run that does not complete, and
// console endings that match how the run ended. Shared by the fuzzer and the
// header sweep.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kit/memory_run.h"

namespace testing_support {

inline bool endsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Names the first LF without a CR before it, or CR without an LF after it, in
// level text; empty when every line end is CR LF. It jumps from one CR, and
// from one LF, to the next: the fuzzer checks millions of bytes.
inline std::string lineEndViolation(std::string_view level) {
  std::size_t bareLf = std::string_view::npos;
  for (std::size_t i = level.find('\n'); i != std::string_view::npos; i = level.find('\n', i + 1)) {
    if (i == 0 || level[i - 1] != '\r') {
      bareLf = i;
      break;
    }
  }
  std::size_t bareCr = std::string_view::npos;
  for (std::size_t i = level.find('\r'); i != std::string_view::npos; i = level.find('\r', i + 1)) {
    if (i + 1 == level.size() || level[i + 1] != '\n') {
      bareCr = i;
      break;
    }
  }
  if (bareLf == std::string_view::npos && bareCr == std::string_view::npos) return {};
  if (bareLf < bareCr) return "bare LF in the level file at byte " + std::to_string(bareLf);
  return "bare CR in the level file at byte " + std::to_string(bareCr);
}

// An old level file that every run which does not complete must leave as it is.
const std::string kOldLevel = "old level, edited since\r\n}\r\n";

// Returns what is wrong with `run` of `folder`, whose leveldata.txt held
// kOldLevel before, or an empty string.
inline std::string runPropertyViolation(const MemoryFolder& folder, const MemoryRun& run) {
  const std::string& level = run.level;
  switch (run.end) {
    case RunEnd::LoadFailed:
    case RunEnd::MapRefused:
      if (level != kOldLevel)
        return "the old level file changed in a run that ended before writing";
      if (run.console.empty() || run.console.back() == '\n')
        return "run-ending message missing or ended";
      return {};
    case RunEnd::ListStopped:
      if (level != kOldLevel) return "the old level file changed in a run that stopped";
      if (!endsWith(run.console, "What?? How'd we get to bigger than xsize??"))
        return "stop without its message";
      return {};
    case RunEnd::Completed: break;
  }
  if (std::string lineEnds = lineEndViolation(level); !lineEnds.empty()) return lineEnds;

  if (!endsWith(run.console, "Press any letter then ENTER to exit\n"))
    return "completed run without the prompt";
  static const std::vector<std::string> kSections = {
      "info",      "tiles",    "height",           "resources",          "objectives",
      "buildings", "monsters", "monsterfrequency", "landslidefrequency", "lavaspread",
      "miners"};
  std::vector<std::string> headers;
  std::size_t start = 0;
  while (start < level.size()) {
    const std::size_t end = level.find("\r\n", start);
    const std::string_view line(level.data() + start, end - start);
    if (!line.empty() && line.back() == '{') headers.emplace_back(line.substr(0, line.size() - 1));
    start = end + 2;
  }
  if (headers != kSections) return "sections missing or out of order";
  if (!endsWith(level, "miners{\r\n}\r\n"))
    return "level file does not end with the miners section";
  if (!folder[static_cast<std::size_t>(LayerId::Cror)] &&
      level.find("\r\nresources{\r\ncrystals:\r\n}\r\nobjectives{\r\n") == std::string::npos) {
    return "resources section without Cror.map is not the three fixed lines";
  }
  return {};
}

}  // namespace testing_support
