// Texts made once and copied many times: grid tokens, list coordinates,
// cached trace lines, the text of every signed byte. Each is kept in a block
// of a fixed size N and copied as the whole block, so that the copy has no
// branch on the text's length, which changes from cell to cell. The bytes
// past the text land in the buffer's free space, where whatever is put next
// overwrites them; the sinks copy a whole block only where N bytes are free.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

template <std::size_t N>
struct FixedText {
  std::array<char, N> block{};
  std::size_t length = 0;  // at most N
};

// Copies `text` into `made`; false, with `made` as it was, when it is longer
// than the block.
template <std::size_t N>
constexpr bool makeFixedText(std::string_view text, FixedText<N>& made) {
  if (text.size() > N) return false;
  std::copy(text.begin(), text.end(), made.block.begin());
  made.length = text.size();
  return true;
}

template <std::size_t N>
constexpr std::string_view fixedTextView(const FixedText<N>& text) {
  return std::string_view(text.block.data(), text.length);
}

// A number and one character after it ("12," or "-3/"); the block holds
// "-9223372036854775808" and the character.
using NumberText = FixedText<24>;

NumberText numberText(std::int64_t value, char after);

// A byte taken as a signed 8-bit number, in decimal ("-1" for 255): how the
// trace prints every cell byte. Made at compile time.
using ByteText = FixedText<4>;

constexpr std::array<ByteText, 256> makeSignedByteTexts() {
  std::array<ByteText, 256> texts{};
  for (std::size_t b = 0; b < texts.size(); ++b) {
    int v = b < 128 ? static_cast<int>(b) : static_cast<int>(b) - 256;
    ByteText& t = texts[b];
    if (v < 0) {
      t.block[t.length++] = '-';
      v = -v;
    }
    if (v >= 100) t.block[t.length++] = static_cast<char>('0' + v / 100);
    if (v >= 10) t.block[t.length++] = static_cast<char>('0' + v / 10 % 10);
    t.block[t.length++] = static_cast<char>('0' + v % 10);
  }
  return texts;
}

inline constexpr std::array<ByteText, 256> kSignedByteTexts = makeSignedByteTexts();

constexpr std::string_view signedByteText(std::uint8_t byte) {
  return fixedTextView(kSignedByteTexts[byte]);
}
