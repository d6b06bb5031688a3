#include "page/json_text.h"

#include <gtest/gtest.h>

namespace {

// Written out from JSON's rules and the page's: UTF-8 kept, invalid bytes
// replaced, nothing that ends a script element or starts a reference.
TEST(JsonString, EscapesWhatTheScriptElementForbids) {
  struct Case {
    std::string text;
    std::string json;
  };
  const Case cases[] = {
      {"plain.txt", "\"plain.txt\""},
      {"</script>", "\"\\u003c/script\\u003e\""},
      {"say \"hi\"\\", "\"say \\\"hi\\\"\\\\\""},
      {"a&b", "\"a\\u0026b\""},
      {"tab\there\nline", "\"tab\\u0009here\\nline\""},
      {"del\x7f", "\"del\\u007f\""},
      {"\xe2\x80\xa8\xe2\x80\xa9", "\"\\u2028\\u2029\""},
      {"été_日本_😀", "\"été_日本_😀\""},
      // Invalid UTF-8: a lone continuation byte, a cut sequence, an overlong
      // slash, a surrogate, a code point past U+10FFFF.
      {"a\x80z", "\"a\\ufffdz\""},
      {"\xe6\x97", "\"\\ufffd\\ufffd\""},
      {"\xc0\xaf", "\"\\ufffd\\ufffd\""},
      {"\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},
      {"\xf4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},
      {"", "\"\""},
  };
  for (const Case& c : cases) EXPECT_EQ(jsonString(c.text), c.json) << c.json;
}

}  // namespace
