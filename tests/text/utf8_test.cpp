/*
 * Checks decodeUtf8 against a table of byte strings: the length it returns must match each row's,
 * and where a row is accepted, the code point it hands back must match too.
 */
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Strict UTF-8, case by case: its length and code point, or 0 for none.
TEST(DecodeUtf8, TakesOnlyTheShortestFormOfACodePoint) {
  struct Case {
    const char* what;
    std::string text;
    std::size_t length;
    std::uint32_t codePoint;
  };
  // Only the character at the start is taken: "Ab" gives length 1, and C3 A9 gives (3 << 6) + 0x29
  // = 0xe9 with the t after it left alone.
  const Case cases[] = {
      {"ASCII", "Ab", 1, 'A'},
      {"two bytes", "\xc3\xa9t", 2, 0xe9},
      {"three bytes", "\xe2\x82\xac", 3, 0x20ac},
      {"four bytes", "\xf0\x9f\x98\x80", 4, 0x1f600},
      {"the last code point", "\xf4\x8f\xbf\xbf", 4, 0x10ffff},
      {"nothing", "", 0, 0},
      {"an overlong slash", "\xc0\xaf", 0, 0},
      {"an overlong three-byte form", "\xe0\x80\xaf", 0, 0},
      {"a surrogate", "\xed\xa0\x80", 0, 0},
      {"past U+10FFFF", "\xf4\x90\x80\x80", 0, 0},
      {"cut short", "\xe2\x82", 0, 0},
      {"a continuation that is not one", "\xc3(", 0, 0},
      {"a lone continuation byte", "\x80", 0, 0},
      {"a byte no form starts with", "\xf5\x80\x80\x80", 0, 0},
  };
  for (const Case& c : cases) {
    std::uint32_t codePoint = 0;
    EXPECT_EQ(decodeUtf8(c.text, codePoint), c.length) << c.what;
    // A refused row's code point is a filler, so what a refusal leaves in codePoint is not
    // checked.
    if (c.length > 0) {
      EXPECT_EQ(codePoint, c.codePoint) << c.what;
    }
  }
}

}  // namespace
