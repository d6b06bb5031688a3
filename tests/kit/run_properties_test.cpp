// The kit's own oracle of line ends, which the fuzzer and the end-to-end
// tests trust: it must name the first bare CR or LF, wherever it is.
#include "kit/run_properties.h"

#include <gtest/gtest.h>

namespace {

using testing_support::lineEndViolation;

TEST(LineEndViolation, NamesTheFirstBareCrOrLf) {
  struct Case {
    std::string_view text;
    std::string expected;
  };
  const Case cases[] = {
      {"", ""},
      {"a\r\nb\r\n", ""},
      {"\r\n\r\n", ""},
      {"\n", "bare LF in the level file at byte 0"},
      {"a\nb\r\n", "bare LF in the level file at byte 1"},
      {"a\r\n\n", "bare LF in the level file at byte 3"},
      {"\r", "bare CR in the level file at byte 0"},
      {"a\rb", "bare CR in the level file at byte 1"},
      {"a\r\n\r", "bare CR in the level file at byte 3"},
      {"\r\r\n", "bare CR in the level file at byte 0"},
      {"x\n\r", "bare LF in the level file at byte 1"},
      {"x\r\r\n\n", "bare CR in the level file at byte 1"},
  };
  for (const Case& c : cases) EXPECT_EQ(lineEndViolation(c.text), c.expected) << c.text;
}

}  // namespace
