// What Unicode says of a code point, from its own data (the Unicode
// Character Database, made into tables at build time): its simple case
// folding and upper-casing, its canonical decomposition, the columns a
// terminal gives it, whether it steers the direction of text, and the
// ASCII letter a Latin letter sorts with. Names and lines a person reads
// are compared, sorted and fitted by these alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Unicode's simple case folding (statuses C and S): "A" gives "a", "ſ" "s".
std::uint32_t simpleFold(std::uint32_t codePoint);

// Unicode's simple upper-case mapping: "ı" gives "I", "ß" itself.
std::uint32_t simpleUpper(std::uint32_t codePoint);

// The canonical combining class: 0 for a starter.
std::uint32_t combiningClass(std::uint32_t codePoint);

// `text` (UTF-8) in its canonical decomposition (NFD), each code point
// mapped by `map` after it: every code point decomposed as far as it goes,
// Hangul syllables by Unicode's own arithmetic, combining marks in their
// canonical order. A byte that is no UTF-8 stays a code point of its own,
// 0x110000 and up. Two names are canonically equivalent, in the same case
// by `map`, when these are equal.
std::u32string decomposed(std::string_view text, std::uint32_t (*map)(std::uint32_t));

// The columns a terminal gives the code point: 0 for combining marks and
// format characters, 2 for East Asian wide and fullwidth ones, else 1.
std::size_t columnWidth(std::uint32_t codePoint);

// Whether the code point steers the direction of text around it (U+200E,
// U+202E, ...), which a console line must not let it do.
bool isBidiControl(std::uint32_t codePoint);

// The ASCII letter ("a" to "z") the code point sorts with, as the Unicode
// Collation Algorithm's table gives its first weight ("Ł" with "l", "ß"
// with "s", "Ｌ" with "l"); 0 for any other.
std::uint32_t baseLetter(std::uint32_t codePoint);
