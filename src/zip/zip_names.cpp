/*
 * Splits each entry name at "/" and settles its parts from left to right, so a folder has its
 * final name before anything under it is looked up. A part is first cleaned by itself, then
 * numbered until its case-folded path is new among those given out so far. One Names object serves
 * the whole call, so the result depends on the order of the input: of two names that clash, the
 * earlier one is left as it is.
 */
#include "zip/zip_names.h"

#include <array>
#include <cstdint>
#include <map>
#include <string_view>
#include <utility>

#include "text/utf8.h"

namespace {

bool unsafeCharacter(std::uint32_t codePoint) {
  constexpr std::string_view kWindowsReserved = "\\:<>\"|?*";
  // The test for below 0x80 must come before the cast: U+013A cut down to a char would be 0x3A, a
  // ":", and a harmless letter would be replaced.
  return codePoint < 0x20 || (codePoint >= 0x7f && codePoint < 0xa0) ||
         (codePoint < 0x80 &&
          kWindowsReserved.find(static_cast<char>(codePoint)) != std::string_view::npos);
}

std::uint8_t upperAscii(char c) {
  return static_cast<std::uint8_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
}

// Whether the part before its first dot is one of Windows' device names.
bool deviceName(std::string_view part) {
  const std::string_view base = part.substr(0, part.find('.'));
  std::string upper;
  for (const char c : base) upper += static_cast<char>(upperAscii(c));
  constexpr std::array<std::string_view, 4> kPlain = {"CON", "PRN", "AUX", "NUL"};
  for (const std::string_view name : kPlain) {
    if (upper == name) return true;
  }
  // With the size fixed at 4, "com1.txt" (base "COM1") matches, while "COM0" and "COM10" do not.
  return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) &&
         upper[3] >= '1' && upper[3] <= '9';
}

std::string safePart(std::string_view part) {
  if (part.empty() || part == "." || part == "..") return "_";
  std::string safe;
  for (std::size_t at = 0; at < part.size();) {
    std::uint32_t codePoint = 0;
    const std::size_t length = decodeUtf8(part.substr(at), codePoint);
    if (length == 0) {  // not UTF-8: no system shows it as meant
      safe += '_';
      ++at;
      continue;
    }
    safe += unsafeCharacter(codePoint) ? std::string("_") : std::string(part.substr(at, length));
    at += length;
  }
  // Works back from the end until another character is met, so "a. ." becomes "a___". It runs
  // before the device check, which therefore sees "CON." as "CON_" and adds nothing.
  for (std::size_t end = safe.size(); end > 0 && (safe[end - 1] == '.' || safe[end - 1] == ' ');) {
    safe[--end] = '_';
  }
  return deviceName(safe) ? "_" + safe : safe;
}

// The lower-case form a case-blind disk compares by: ASCII, Latin-1,
// Latin Extended-A, Greek and Cyrillic capitals.
std::uint32_t caseBlind(std::uint32_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 0xc0 && c <= 0xde && c != 0xd7)) return c + 0x20;
  if (c >= 0x391 && c <= 0x3a9) return c + 0x20;
  if (c >= 0x410 && c <= 0x42f) return c + 0x20;
  if (c >= 0x400 && c <= 0x40f) return c + 0x50;
  if (c == 0x178) return 0xff;
  // Here a capital and its small letter are neighbours, but which of them is even changes along
  // the block: 0x100 pairs with 0x101, 0x139 with 0x13a.
  const bool evenCapital = (c >= 0x100 && c <= 0x137) || (c >= 0x14a && c <= 0x177);
  const bool oddCapital = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17e);
  if ((evenCapital && c % 2 == 0) || (oddCapital && c % 2 == 1)) return c + 1;
  return c;
}

std::string folded(std::string_view text) {
  std::string key;
  for (std::size_t at = 0; at < text.size();) {
    std::uint32_t codePoint = 0;
    const std::size_t length = decodeUtf8(text.substr(at), codePoint);
    codePoint = length == 0 ? static_cast<std::uint8_t>(text[at]) : caseBlind(codePoint);
    at += length == 0 ? 1 : length;
    // The comma keeps code points apart: without it 1, 12 and 11, 2 would give the same key.
    key += std::to_string(codePoint) + ',';
  }
  return key;
}

// What each folder or file under a parent is called in the zip, by its safe
// name, and which case-blind names are taken there.
struct Names {
  std::map<std::pair<std::string, std::string>, std::string>
      chosen;                         // (parent, part given) -> part
  std::map<std::string, bool> taken;  // folded parent/part
};

std::string partIn(Names& names, const std::string& parent, std::string_view given) {
  const auto key = std::make_pair(parent, std::string(given));
  // The same part under the same parent gets its earlier answer, which keeps the files of one
  // folder together instead of numbering the folder anew for each.
  if (const auto found = names.chosen.find(key); found != names.chosen.end()) return found->second;
  const std::string safe = safePart(given);
  const std::string folder = parent + '/';
  std::string part = safe;
  // After "Level1", the part "level1" folds to a taken key and becomes "level1 (2)". Each try
  // starts again from the cleaned part, so the next is "level1 (3)", not "level1 (2) (3)".
  for (int n = 2; names.taken.count(folded(folder + part)) > 0; ++n) {
    part = safe;
    part += " (" + std::to_string(n) + ")";
  }
  names.taken[folded(folder + part)] = true;
  names.chosen[key] = part;
  return part;
}

}  // namespace

std::vector<std::string> safeEntryNames(const std::vector<std::string>& names) {
  Names taken;
  std::vector<std::string> safe;
  for (const std::string& name : names) {
    std::string path;
    for (std::size_t at = 0;;) {
      const std::size_t slash = name.find('/', at);
      const std::string_view part = std::string_view(name).substr(at, slash - at);
      const bool first = at == 0;
      // Only an empty first part with a slash after it is dropped. An empty name has no slash, so
      // it still gets a part and comes out as "_".
      if (!(first && part.empty() && slash != std::string::npos)) {  // a leading "/" goes
        const std::string chosen = partIn(taken, path, part);
        if (!path.empty()) path += '/';
        path += chosen;
      }
      if (slash == std::string::npos) break;
      at = slash + 1;
    }
    safe.push_back(path);
  }
  return safe;
}
