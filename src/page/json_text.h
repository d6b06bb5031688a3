// JSON strings that are safe inside a page's <script> element: valid UTF-8
// is kept as it is (the page is UTF-8), invalid bytes become U+FFFD, and no
// "<", ">" or "&", no control character and no line or paragraph separator
// appears unescaped.
#pragma once

#include <string>
#include <string_view>

// Appends `text`, read as UTF-8, as a quoted JSON string.
void appendJsonString(std::string& out, std::string_view text);

inline std::string jsonString(std::string_view text) {
  std::string out;
  appendJsonString(out, text);
  return out;
}
