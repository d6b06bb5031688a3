// UTF-8 as the tool reads it in names and page texts: one code point at a
// time, strictly (no overlong forms, no surrogates, nothing above
// U+10FFFF), and the hex digits and code point escapes that the console's
// names and the pages' JSON share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The length of the valid UTF-8 sequence at the start of `text`, with its
// code point in `codePoint`; 0 when `text` is empty or does not start with one.
inline std::size_t decodeUtf8(std::string_view text, std::uint32_t& codePoint) {
  if (text.empty()) return 0;
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t first = byte(0);
  std::size_t length = 0;
  std::uint32_t lowest = 0;
  if (first < 0x80) {
    codePoint = first;
    return 1;
  }
  if (first >= 0xc2 && first <= 0xdf) {
    length = 2;
    codePoint = first & 0x1fu;
    lowest = 0x80;
  } else if (first >= 0xe0 && first <= 0xef) {
    length = 3;
    codePoint = first & 0x0fu;
    lowest = 0x800;
  } else if (first >= 0xf0 && first <= 0xf4) {
    length = 4;
    codePoint = first & 0x07u;
    lowest = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xc0) != 0x80) return 0;
    codePoint = codePoint << 6 | (byte(i) & 0x3fu);
  }
  if (codePoint < lowest || codePoint > 0x10ffff) return 0;
  if (codePoint >= 0xd800 && codePoint <= 0xdfff) return 0;
  return length;
}

// Appends `codePoint`, at most U+10FFFF, as UTF-8.
inline void appendUtf8(std::string& out, std::uint32_t codePoint) {
  const auto put = [&](std::uint32_t byte) { out += static_cast<char>(byte); };
  if (codePoint < 0x80) {
    put(codePoint);
  } else if (codePoint < 0x800) {
    put(0xc0 | codePoint >> 6);
    put(0x80 | (codePoint & 0x3f));
  } else if (codePoint < 0x10000) {
    put(0xe0 | codePoint >> 12);
    put(0x80 | (codePoint >> 6 & 0x3f));
    put(0x80 | (codePoint & 0x3f));
  } else {
    put(0xf0 | codePoint >> 18);
    put(0x80 | (codePoint >> 12 & 0x3f));
    put(0x80 | (codePoint >> 6 & 0x3f));
    put(0x80 | (codePoint & 0x3f));
  }
}

// "0123456789abcdef"[value], for the lower four bits of `value`.
constexpr char hexDigit(std::uint32_t value, bool upper = false) {
  return (upper ? "0123456789ABCDEF" : "0123456789abcdef")[value & 15];
}

// A backslash, "u" and four hex digits: a code point of the Basic
// Multilingual Plane, as both a console name and a JSON string escape it.
inline void appendUnicodeEscape(std::string& out, std::uint32_t codePoint) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += hexDigit(codePoint >> shift);
}

// U+2028 and U+2029, which end a line for a terminal and older script parsers.
constexpr bool isLineSeparator(std::uint32_t codePoint) {
  return codePoint == 0x2028 || codePoint == 0x2029;
}
