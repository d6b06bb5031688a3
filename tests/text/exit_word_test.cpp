#include "text/exit_word.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// The word is read past, and nothing after it; a console that failed is
// not answered, so nothing is read.
TEST(PromptAndWait, ReadsOneWordAfterThePromptUnlessTheConsoleFailed) {
  struct Case {
    const char* what;
    std::string input;
    bool consoleFails;
    std::string printed;
    std::string left;
  };
  const Case cases[] = {
      {"a word", "quit\nmore", false, "Press any letter then ENTER to exit\n", "\nmore"},
      {"blank lines first", "\n\n  \tq rest", false, "Press any letter then ENTER to exit\n",
       " rest"},
      {"no word at all", "", false, "Press any letter then ENTER to exit\n", ""},
      {"a console that failed", "quit\n", true, "", "quit\n"},
  };
  for (const Case& c : cases) {
    std::ostringstream console;
    if (c.consoleFails) console.setstate(std::ios::badbit);
    std::istringstream input(c.input);
    promptAndWait(console, input);
    EXPECT_EQ(console.str(), c.printed) << c.what;
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(input), {}), c.left) << c.what;
  }
}

}  // namespace
