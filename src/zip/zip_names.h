// Names for a zip's entries that unpack where they are meant to on every
// system: a name from a folder on one disk may be a separator, a device, a
// stream or the same file on another. Each part of a name ("/" between
// folders) is rewritten where it is unsafe anywhere:
//   - a "\", ":", one of < > " | ? *, or a control character becomes "_";
//   - a leading "/" goes, and a part ".", ".." or empty ("//") becomes "_";
//   - a Windows device name (CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM0 to
//     COM9, LPT0 to LPT9 and COM¹ to COM³, LPT¹ to LPT³, in any case, with
//     or without an extension or trailing blanks) gets a leading "_";
//   - trailing dots and spaces, which Windows drops, become "_";
//   - a part longer than 255 bytes is cut at a character.
// Then names that one disk takes for one file or folder are told apart: two
// names are twins when they are equal in their canonical decomposition,
// either case-folded or upper-cased code point by code point (as APFS,
// macOS and Windows compare names: "Café" in either form, "Ґрот" and
// "ґрот", "KIRMIZI" and "kırmızı"). The later twin's part gets " (2)",
// " (3)" ... ("level1 (2)/"), cut first where it would pass 255 bytes.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

// The keys one disk or another compares names by: canonically decomposed,
// as APFS compares them, then case-folded, as macOS does, or upper-cased,
// as Windows does, code point by code point. Two names with one key in
// common are one file there.
std::array<std::u32string, 2> keysOf(std::string_view name);

// The names in the same order, each as safe as above; a safe name stays as it is.
std::vector<std::string> safeEntryNames(const std::vector<std::string>& names);
