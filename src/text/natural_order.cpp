#include "text/natural_order.h"

#include <string_view>

#include "text/unicode.h"
#include "text/utf8.h"

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Past every code point: an invalid byte sorts by its value after all text.
constexpr std::uint32_t kInvalidByteBase = 0x110000;

// The next character of `text` at `at` as it sorts; moves `at` past it.
std::uint32_t nextSortLetter(std::string_view text, std::size_t& at) {
  std::uint32_t codePoint = 0;
  const std::size_t length = decodeUtf8(text.substr(at), codePoint);
  if (length == 0) return kInvalidByteBase + static_cast<std::uint8_t>(text[at++]);
  at += length;
  return sortLetter(codePoint);
}

// Compares the digit runs at `i` and `j` by value and moves past them;
// 0 when their values are equal.
int compareDigitRuns(std::string_view a, std::size_t& i, std::string_view b, std::size_t& j) {
  std::size_t ei = i, ej = j;
  while (ei < a.size() && isDigit(a[ei])) ++ei;
  while (ej < b.size() && isDigit(b[ej])) ++ej;
  // Without leading zeros, the longer run is the larger, and runs of one
  // length compare digit by digit.
  std::size_t si = i, sj = j;
  while (si + 1 < ei && a[si] == '0') ++si;
  while (sj + 1 < ej && b[sj] == '0') ++sj;
  i = ei;
  j = ej;
  if (ei - si != ej - sj) return ei - si < ej - sj ? -1 : 1;
  return a.substr(si, ei - si).compare(b.substr(sj, ej - sj));
}

}  // namespace

std::uint32_t sortLetter(std::uint32_t c) {
  const std::uint32_t base = baseLetter(c);
  return base != 0 ? base : simpleFold(c);
}

bool naturalLess(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (isDigit(a[i]) && isDigit(b[j])) {
      const int order = compareDigitRuns(a, i, b, j);
      if (order != 0) return order < 0;
      continue;
    }
    const std::uint32_t x = nextSortLetter(a, i);
    const std::uint32_t y = nextSortLetter(b, j);
    if (x != y) return x < y;
  }
  if (i < a.size() || j < b.size()) return j < b.size();
  return a < b;
}
