/*
 * Walks the text one character at a time, copying what is printable and escaping the rest, by byte
 * or by code point.
 */
#include "text/printable_text.h"

#include <cstdint>

#include "text/unicode.h"
#include "text/utf8.h"

namespace {

void appendByteEscape(std::string& out, std::uint8_t byte) {
  switch (byte) {
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: break;
  }
  out += "\\x";
  out += hexDigit(byte >> 4u);
  out += hexDigit(byte);
}

}  // namespace

std::string printableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    std::uint32_t codePoint = 0;
    const std::size_t length = decodeUtf8(text, codePoint);
    if (length == 0) {
      appendByteEscape(out, static_cast<std::uint8_t>(text[0]));
      // Only one byte is passed over, so a valid character right after it is still decoded.
      text.remove_prefix(1);
      continue;
    }
    if (codePoint < 0x20 || codePoint == 0x7f) {
      // Code points this low are a single byte in UTF-8, so the cast loses nothing.
      appendByteEscape(out, static_cast<std::uint8_t>(codePoint));
    } else if ((codePoint >= 0x80 && codePoint < 0xa0) || isLineSeparator(codePoint) ||
               isBidiControl(codePoint)) {
      appendUnicodeEscape(out, codePoint);
    } else {
      out.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  return out;
}
