#include "text/natural_order.h"

#include <string_view>

#include "text/utf8.h"

namespace {

using namespace std::string_view_literals;

// The base letters of U+00C0 to U+00FF; '*' keeps the code point (the
// multiplication and division signs).
constexpr std::string_view kLatin1Bases =
    "aaaaaaaceeeeiiii"
    "dnooooo*ouuuuyts"
    "aaaaaaaceeeeiiii"
    "dnooooo*ouuuuyty"sv;

// The base letters of U+0100 to U+017F, Latin Extended-A.
constexpr std::string_view kExtendedABases =
    "aaaaaaccccccccdd"
    "ddeeeeeeeeeegggg"
    "gggghhhhiiiiiiii"
    "iiiijjkkklllllll"
    "lllnnnnnnnnnoooo"
    "oooorrrrrrssssss"
    "ssttttttuuuuuuuu"
    "uuuuwwyyyzzzzzzs"sv;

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
  if (c >= 'A' && c <= 'Z') return c - 'A' + 'a';
  if (c >= 0xc0 && c <= 0xff) {
    const char base = kLatin1Bases[c - 0xc0];
    return base == '*' ? c : static_cast<std::uint32_t>(base);
  }
  if (c >= 0x100 && c <= 0x17f) return static_cast<std::uint32_t>(kExtendedABases[c - 0x100]);
  if ((c >= 0x391 && c <= 0x3a9) || (c >= 0x410 && c <= 0x42f)) return c + 0x20;  // Greek, Cyrillic
  if (c >= 0x400 && c <= 0x40f) return c + 0x50;                                  // Ѐ to Џ
  return c;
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
