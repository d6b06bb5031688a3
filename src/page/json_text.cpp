/*
 * Quotes text for JSON inside a script element, taking ASCII bytes one at a time and longer UTF-8
 * sequences whole. The position moves on at every step, so broken input cannot stall the loop.
 */
#include "page/json_text.h"

#include <cstdint>

#include "text/utf8.h"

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
            appendUnicodeEscape(out, c);
          } else {
            out += static_cast<char>(c);
          }
      }
      ++at;
      continue;
    }
    std::uint32_t codePoint = 0;
    const std::size_t length = decodeUtf8(text.substr(at), codePoint);
    if (length == 0) {
      // Skips one byte only, so that decoding picks up again at the next: a lone 0xff between "a"
      // and "b" costs neither letter.
      appendUnicodeEscape(out, 0xfffd);  // the replacement character
      ++at;
    } else if (isLineSeparator(codePoint)) {
      appendUnicodeEscape(out, codePoint);  // line ends to older script parsers
      at += length;
    } else {
      out.append(text.substr(at, length));
      at += length;
    }
  }
  out += '"';
}
