/*
 * Turns UTF-8 text into a quoted JSON string that can also sit inside an HTML script element.
 * appendJsonString walks the bytes once: ASCII is copied or escaped by itself, and a higher byte
 * goes to sequenceLength, whose answer decides whether a whole sequence is copied, escaped or
 * replaced. Output is only ever appended, so a caller can build a larger document in one string.
 */
#include "preview/json_text.h"

#include <cstdint>

namespace {

void appendEscape(std::string& out, std::uint32_t unit) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[(unit >> shift) & 15];
}

// The length of the valid UTF-8 sequence at the start of `text`, or 0: no
// overlong forms, no surrogates, nothing above U+10FFFF.
std::size_t sequenceLength(std::string_view text, std::uint32_t& codePoint) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t first = byte(0);
  std::size_t length = 0;
  std::uint32_t lowest = 0;
  // 0xc0 and 0xc1 could only start overlong forms of ASCII, so they fall through to the 0 below.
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
  // Must come before the loop, which reads `length` bytes without looking at the end of the text.
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xc0) != 0x80) return 0;
    codePoint = codePoint << 6 | (byte(i) & 0x3fu);
  }
  // `lowest` catches overlong forms: e0 9f bf decodes to 0x7ff, below 0x800, so it is refused.
  if (codePoint < lowest || codePoint > 0x10ffff) return 0;
  if (codePoint >= 0xd800 && codePoint <= 0xdfff) return 0;
  return length;
}

}  // namespace

void appendJsonString(std::string& out, std::string_view text) {
  out += '"';
  std::size_t at = 0;
  while (at < text.size()) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c < 0x80) {
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        default:
          // "</script>" and character references must not form in a script element.
          if (c < 0x20 || c == '<' || c == '>' || c == '&' || c == 0x7f) {
            appendEscape(out, c);
          } else {
            out += static_cast<char>(c);
          }
      }
      ++at;
      continue;
    }
    std::uint32_t codePoint = 0;
    const std::size_t length = sequenceLength(text.substr(at), codePoint);
    if (length == 0) {
      appendEscape(out, 0xfffd);  // the replacement character
      // Steps over one byte only, so a good character after a broken lead byte survives; e2 82 at
      // the end of the text gives two replacement characters.
      ++at;
    } else if (codePoint == 0x2028 || codePoint == 0x2029) {
      appendEscape(out, codePoint);  // line ends to older script parsers
      at += length;
    } else {
      out.append(text.substr(at, length));
      at += length;
    }
  }
  out += '"';
}
