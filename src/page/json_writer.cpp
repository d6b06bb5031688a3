/*
 * Writes JSON piece by piece to a page, a string or both, placing the commas itself. Each value
 * passes through beforeValue, which uses the nesting depth and a flag per open level to tell
 * whether a comma is due. Callers keep begin and end calls paired and follow each key with one
 * value.
 */
#include "page/json_writer.h"

#include "page/json_text.h"

namespace {

void put(JsonWriter& w, std::string_view text) {
  w.bytes += text.size();
  if (w.page != nullptr) putText(*w.page, text);
  if (w.text != nullptr) w.text->append(text);
}

// The comma before a value that is not the first of its object or array.
void beforeValue(JsonWriter& w) {
  // The key already took the comma, so its value takes none.
  if (w.afterKey) {
    w.afterKey = false;
    return;
  }
  if (w.depth == 0) return;
  if (!w.empty[w.depth - 1]) put(w, ",");
  w.empty[w.depth - 1] = false;
}

void open(JsonWriter& w, std::string_view bracket) {
  beforeValue(w);
  put(w, bracket);
  // beforeValue has marked the parent as non-empty by now, so `close` need not touch it.
  if (w.depth < kJsonDepth) w.empty[w.depth] = true;
  ++w.depth;
}

void close(JsonWriter& w, std::string_view bracket) {
  if (w.depth > 0) --w.depth;
  put(w, bracket);
}

}  // namespace

void beginObject(JsonWriter& w) {
  open(w, "{");
}
void endObject(JsonWriter& w) {
  close(w, "}");
}
void beginArray(JsonWriter& w) {
  open(w, "[");
}
void endArray(JsonWriter& w) {
  close(w, "]");
}

void jsonKey(JsonWriter& w, std::string_view name) {
  // A key is written as a text value, which puts the comma between members.
  jsonText(w, name);
  put(w, ":");
  w.afterKey = true;
}

void jsonNumber(JsonWriter& w, std::int64_t value) {
  beforeValue(w);
  put(w, std::to_string(value));
}

void jsonText(JsonWriter& w, std::string_view value) {
  beforeValue(w);
  put(w, jsonString(value));
}

void jsonFlag(JsonWriter& w, bool value) {
  beforeValue(w);
  put(w, value ? "true" : "false");
}

void jsonNull(JsonWriter& w) {
  beforeValue(w);
  put(w, "null");
}
