#include "text/line_fit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string times(const std::string& text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

// Lines of 20 columns, written out by hand.
TEST(FitToColumns, BreaksWhereALineReadsBest) {
  struct Case {
    const char* name;
    std::string line;
    std::string fitted;
  };
  const Case cases[] = {
      {"a line that fits stays whole", "one, two, three", "one, two, three"},
      {"after the last comma that fits", "aaaa, bbbb, cccc, dddd, eeee",
       "aaaa, bbbb, cccc,\n  dddd, eeee"},
      {"out of parentheses before within them", "aaaaaaaaaa, b (c, d, e, f)",
       "aaaaaaaaaa,\n  b (c, d, e, f)"},
      {"within them when nothing else fits", "aaaa (bbbb, cccc, dddd, eeee)",
       "aaaa (bbbb, cccc,\n  dddd, eeee)"},
      {"after a full stop or a colon", "Couldn't: it failed. Try again later",
       "Couldn't: it failed.\n  Try again later"},
      {"at a blank when there is no mark", "aaaa bbbb cccc dddd eeee ffff",
       "aaaa bbbb cccc dddd\n  eeee ffff"},
      {"not early, where a later blank fits", "a, bbbbbbbbbbbbb cccc", "a, bbbbbbbbbbbbb\n  cccc"},
      {"a word longer than the width stays whole", "aaaaaaaaaaaaaaaaaaaaaaaaa b",
       "aaaaaaaaaaaaaaaaaaaaaaaaa\n  b"},
      {"an indent is no place to break", "  aaaaaaaaaaaaaaaaaaaaaa", "  aaaaaaaaaaaaaaaaaaaaaa"},
      // Each é is two bytes and one column: 19 columns before the comma.
      {"columns, not bytes",
       "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
       "\xc3\xa9\xc3\xa9 aaaaaaa, b",
       "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9 aaaaaaa,\n"
       "  b"},
      // Six wide characters take twelve columns: the comma stands at 16.
      {"a wide character takes two columns",
       "\xe6\x97\xa5\xe6\x9c\xac\xe6\x97\xa5\xe6\x9c\xac\xe6\x97\xa5\xe6\x9c\xac aa, bbbbbbb",
       "\xe6\x97\xa5\xe6\x9c\xac\xe6\x97\xa5\xe6\x9c\xac\xe6\x97\xa5\xe6\x9c\xac aa,\n  bbbbbbb"},
      // Nine e's with an acute accent as a mark of its own take nine columns.
      {"a combining mark takes none", times("e\xcc\x81", 9) + " aaaa bbbbbb",
       times("e\xcc\x81", 9) + " aaaa\n  bbbbbb"},
      {"after a semicolon, the best break in the second half", "aaaaaaaaaaa; bbbb cccc dddd",
       "aaaaaaaaaaa;\n  bbbb cccc dddd"},
      // Each further line is within the width, its indent included.
      {"three lines", "aaaa, bbbb, cccc, dddd, eeee, ffff, gggg, hhhh",
       "aaaa, bbbb, cccc,\n  dddd, eeee, ffff,\n  gggg, hhhh"},
  };
  for (const Case& c : cases) EXPECT_EQ(fitToColumns(c.line, 20, "  "), c.fitted) << c.name;
}

}  // namespace
