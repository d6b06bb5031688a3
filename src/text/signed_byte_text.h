// The decimal text of every byte taken as a signed 8-bit number (255 gives
// "-1"), made once at compile time: the trace prints every cell byte this way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Each text is padded to four characters, so that one fixed-size copy moves
// any of them.
struct SignedByteTexts {
  char text[256][4];
  std::uint8_t length[256];
};

constexpr SignedByteTexts makeSignedByteTexts() {
  SignedByteTexts t{};
  for (std::size_t b = 0; b < 256; ++b) {
    int v = b < 128 ? static_cast<int>(b) : static_cast<int>(b) - 256;
    std::size_t n = 0;
    if (v < 0) {
      t.text[b][n++] = '-';
      v = -v;
    }
    if (v >= 100) t.text[b][n++] = static_cast<char>('0' + v / 100);
    if (v >= 10) t.text[b][n++] = static_cast<char>('0' + v / 10 % 10);
    t.text[b][n++] = static_cast<char>('0' + v % 10);
    t.length[b] = static_cast<std::uint8_t>(n);
  }
  return t;
}

inline constexpr SignedByteTexts kSignedByteTexts = makeSignedByteTexts();

inline constexpr std::string_view signedByteText(std::uint8_t byte) {
  return std::string_view(kSignedByteTexts.text[byte], kSignedByteTexts.length[byte]);
}
