#include "zip/zip_names.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string_view>
#include <utility>

#include "text/unicode.h"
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

// Whether the part before its first dot, its trailing blanks dropped as
// Windows drops them, is one of Windows' device names: CON, PRN, AUX, NUL,
// CONIN$, CONOUT$, or COM or LPT and a digit, superscripts ¹ ² ³ included.
bool deviceName(std::string_view part) {
  std::string_view base = part.substr(0, part.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  std::string upper;
  for (const char c : base) upper += static_cast<char>(upperAscii(c));
  constexpr std::array<std::string_view, 6> kPlain = {"CON", "PRN",    "AUX",
                                                      "NUL", "CONIN$", "CONOUT$"};
  for (const std::string_view name : kPlain) {
    if (upper == name) return true;
  }
  if (upper.size() < 4 || !(upper.starts_with("COM") || upper.starts_with("LPT"))) return false;
  const std::string_view digit = std::string_view(upper).substr(3);
  constexpr std::array<std::string_view, 3> kSuperscripts = {"\xc2\xb9", "\xc2\xb2", "\xc2\xb3"};
  if (digit.size() == 1) return digit[0] >= '0' && digit[0] <= '9';
  return std::find(kSuperscripts.begin(), kSuperscripts.end(), digit) != kSuperscripts.end();
}

// The longest a part may be, in bytes, on the disks a zip is unpacked on
// (ext4, APFS); NTFS counts 255 UTF-16 units, which as many bytes never
// exceed.
constexpr std::size_t kMostPartBytes = 255;

// `part` cut, at the start of a character, so that it and `suffix` take at
// most kMostPartBytes, its trailing dots and blanks made "_" as ever.
std::string withinBytes(std::string_view part, std::string_view suffix) {
  std::size_t keep = part.size();
  if (keep + suffix.size() > kMostPartBytes) {
    keep = kMostPartBytes > suffix.size() ? kMostPartBytes - suffix.size() : 0;
    while (keep > 0 && (static_cast<std::uint8_t>(part[keep]) & 0xc0) == 0x80) --keep;
  }
  std::string fitted(part.substr(0, keep));
  for (std::size_t end = fitted.size();
       end > 0 && (fitted[end - 1] == '.' || fitted[end - 1] == ' ');) {
    fitted[--end] = '_';
  }
  return fitted + std::string(suffix);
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
  return withinBytes(deviceName(safe) ? "_" + safe : safe, {});
}

// What each folder or file under a parent is called in the zip, by its safe
// name, and which case-blind names are taken there.
struct Names {
  std::map<std::pair<std::string, std::string>, std::string>
      chosen;                      // (parent, part given) -> part
  std::set<std::u32string> taken;  // the keys of each parent/part
};

bool takenIn(const Names& names, const std::string& path) {
  for (const std::u32string& key : keysOf(path)) {
    if (names.taken.count(key) > 0) return true;
  }
  return false;
}

std::string partIn(Names& names, const std::string& parent, std::string_view given) {
  const auto key = std::make_pair(parent, std::string(given));
  if (const auto found = names.chosen.find(key); found != names.chosen.end()) return found->second;
  const std::string safe = safePart(given);
  const std::string folder = parent + '/';
  std::string part = safe;
  for (int n = 2; takenIn(names, folder + part); ++n) {
    part = withinBytes(safe, " (" + std::to_string(n) + ")");
  }
  for (std::u32string& twinKey : keysOf(folder + part)) names.taken.insert(std::move(twinKey));
  names.chosen[key] = part;
  return part;
}

}  // namespace

std::array<std::u32string, 2> keysOf(std::string_view name) {
  return {decomposed(name, simpleFold), decomposed(name, simpleUpper)};
}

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
