// The pages' data as JSON, written as it is made: into a page's text, into
// a string, or only counted, so that a page's size is known before a byte of
// it is written and a large page's data is never held whole. Commas come by
// themselves; every string is one a <script> element holds safely
// (json_text.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/text_sink.h"

constexpr std::size_t kJsonDepth = 8;

struct JsonWriter {
  PageText* page = nullptr;              // where the text goes, or
  std::string* text = nullptr;           // here; with neither, it is only counted
  std::uint64_t bytes = 0;               // written so far
  std::array<bool, kJsonDepth> empty{};  // each open object or array: nothing in it yet
  std::size_t depth = 0;
  bool afterKey = false;  // a member's name is written; its value comes next
};

void beginObject(JsonWriter& w);
void endObject(JsonWriter& w);
void beginArray(JsonWriter& w);
void endArray(JsonWriter& w);

// A member's name; its value follows.
void jsonKey(JsonWriter& w, std::string_view name);

// Values, as an array's elements or after jsonKey.
void jsonNumber(JsonWriter& w, std::int64_t value);
void jsonText(JsonWriter& w, std::string_view value);
void jsonFlag(JsonWriter& w, bool value);
void jsonNull(JsonWriter& w);

// A member and its value in one call.
inline void jsonMember(JsonWriter& w, std::string_view name, std::int64_t value) {
  jsonKey(w, name);
  jsonNumber(w, value);
}
inline void jsonTextMember(JsonWriter& w, std::string_view name, std::string_view value) {
  jsonKey(w, name);
  jsonText(w, value);
}
inline void jsonFlagMember(JsonWriter& w, std::string_view name, bool value) {
  jsonKey(w, name);
  jsonFlag(w, value);
}
