#include "text/printable_text.h"

#include <gtest/gtest.h>

namespace {

// Each control a terminal obeys is shown, never sent; printable text in any
// script is kept. Expectations written out by hand.
TEST(PrintableText, EscapesWhatATerminalWouldObey) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"Level1", "Level1"},
      {"Niveau \xc3\xa9t\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac",
       "Niveau \xc3\xa9t\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac"},
      {"a\\b", "a\\b"},  // a backslash is a path's own character on Windows
      {"\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},
      {"\x1b[2J", "\\x1b[2J"},
      {"A\nC/A: Couldn't open Dugg.map file!", "A\\nC/A: Couldn't open Dugg.map file!"},
      {"line\rover", "line\\rover"},
      {"tab\there", "tab\\there"},
      {std::string("nul\0byte", 8), "nul\\x00byte"},
      {"del\x7f", "del\\x7f"},
      {"c1\xc2\x9b"
       "31m",
       "c1\\u009b31m"},
      {"\xc2\x85next", "\\u0085next"},
      {"\xc2\xa0kept", "\xc2\xa0kept"},  // a no-break space is printable
      {"ls\xe2\x80\xa8ps\xe2\x80\xa9", "ls\\u2028ps\\u2029"},
      // Bidirectional controls would turn the rest of the line around.
      {"Level\xe2\x80\xaet1/leveldata.txt", "Level\\u202et1/leveldata.txt"},
      {"\xd8\x9c\xe2\x80\x8e\xe2\x80\x8f\xe2\x81\xa6\xe2\x81\xa9",
       "\\u061c\\u200e\\u200f\\u2066\\u2069"},
      {"bad\xff", "bad\\xff"},
      {"half\xe6\x97", "half\\xe6\\x97"},
      {"overlong\xc0\xaf", "overlong\\xc0\\xaf"},
      {"surrogate\xed\xa0\x80", "surrogate\\xed\\xa0\\x80"},
  };
  for (const Case& c : cases) EXPECT_EQ(printableText(c.text), c.shown) << c.shown;
}

}  // namespace
