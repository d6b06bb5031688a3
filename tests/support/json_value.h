// A small JSON reader for the tests: enough to read a page's data back and
// check it value by value, written apart from the code that writes it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// One parsed value, which owns everything nested in it. `kind` says which of the other fields was
// filled; the rest keep their defaults, so reading `number` from a text gives 0.
struct JsonValue {
  enum class Kind { Null, Bool, Number, Text, Array, Object } kind = Kind::Null;
  bool flag = false;
  std::int64_t number = 0;  // integers only: the page's data holds no others
  std::string text;         // UTF-8, escapes decoded
  std::vector<JsonValue> items;
  std::map<std::string, JsonValue> members;

  // A key that is not there gives a shared Null value instead of throwing, so chained lookups work
  // on missing data: value["a"]["b"].number is 0 when there is no "a". Check `kind` where absent
  // and zero must be told apart.
  const JsonValue& operator[](const std::string& key) const {
    static const JsonValue none;
    const auto found = members.find(key);
    return found == members.end() ? none : found->second;
  }
  // Unlike a lookup by key, an index past the end throws std::out_of_range.
  const JsonValue& operator[](std::size_t i) const { return items.at(i); }
};

namespace json_detail {

inline void skipSpace(std::string_view s, std::size_t& at) {
  while (at < s.size() && (s[at] == ' ' || s[at] == '\n' || s[at] == '\t' || s[at] == '\r')) ++at;
}

// Writes a code point as one to four bytes: the first carries the length mark and the top bits,
// each later one 0x80 and six more bits. For 0xe9, the two-byte case gives 0xc0 | 3 = 0xc3 and
// 0x80 | 0x29 = 0xa9.
inline void appendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xc0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xe0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | cp >> 18);
    out += static_cast<char>(0x80 | (cp >> 12 & 0x3f));
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  }
}

// Declared ahead because parseObject and parseArray call it for the values they hold, while it
// calls them in turn.
inline bool parse(std::string_view s, std::size_t& at, JsonValue& v);

// Expects `at` on the opening quote and leaves it just past the closing one, appending the decoded
// text to `out`. Text that ends before its closing quote, or an escape not listed here, gives
// false.
inline bool parseText(std::string_view s, std::size_t& at, std::string& out) {
  if (at >= s.size() || s[at] != '"') return false;
  ++at;
  while (at < s.size() && s[at] != '"') {
    const char c = s[at++];
    if (c != '\\') {
      out += c;
      continue;
    }
    if (at >= s.size()) return false;
    const char e = s[at++];
    switch (e) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case '/': out += '/'; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'u': {
        // Checked first because substr would quietly return fewer than four digits near the end of
        // the text.
        if (at + 4 > s.size()) return false;
        const std::uint32_t cp =
            static_cast<std::uint32_t>(std::stoul(std::string(s.substr(at, 4)), nullptr, 16));
        at += 4;
        appendUtf8(out, cp);
        break;
      }
      default: return false;
    }
  }
  if (at >= s.size()) return false;
  ++at;
  return true;
}

inline bool parse(std::string_view s, std::size_t& at, JsonValue& v);

// Called with `at` on the opening brace, which parse has already seen.
inline bool parseObject(std::string_view s, std::size_t& at, JsonValue& v) {
  v.kind = JsonValue::Kind::Object;
  ++at;
  skipSpace(s, at);
  // The empty object is handled apart because the loop insists on a key. For the same reason a
  // comma before the closing brace is refused.
  if (at < s.size() && s[at] == '}') return ++at, true;
  for (;;) {
    skipSpace(s, at);
    std::string key;
    if (!parseText(s, at, key)) return false;
    skipSpace(s, at);
    if (at >= s.size() || s[at++] != ':') return false;
    // The entry is created first and its value parsed in place, so a failure can leave a partly
    // filled object behind.
    if (!parse(s, at, v.members[key])) return false;
    skipSpace(s, at);
    if (at < s.size() && s[at] == ',') {
      ++at;
      continue;
    }
    return at < s.size() && s[at++] == '}';
  }
}

inline bool parseArray(std::string_view s, std::size_t& at, JsonValue& v) {
  v.kind = JsonValue::Kind::Array;
  ++at;
  skipSpace(s, at);
  if (at < s.size() && s[at] == ']') return ++at, true;
  for (;;) {
    // The element is added before it is parsed, so `[1,]` fails: after the comma, parse meets the
    // bracket where a value must start.
    v.items.emplace_back();
    if (!parse(s, at, v.items.back())) return false;
    skipSpace(s, at);
    if (at < s.size() && s[at] == ',') {
      ++at;
      continue;
    }
    return at < s.size() && s[at++] == ']';
  }
}

// Takes an optional minus and the digits after it, and stops at anything else. In `[1.5]` it reads
// 1 and leaves `at` on the dot, which parseArray then refuses as neither comma nor bracket.
inline bool parseNumber(std::string_view s, std::size_t& at, JsonValue& v) {
  std::size_t end = at;
  if (end < s.size() && s[end] == '-') ++end;
  while (end < s.size() && s[end] >= '0' && s[end] <= '9') ++end;
  if (end == at) return false;
  v.kind = JsonValue::Kind::Number;
  v.number = std::stoll(std::string(s.substr(at, end - at)));
  at = end;
  return true;
}

// The first character after any space picks the reader, and whatever matches nothing else is tried
// as a number. `v` should be a fresh value: null sets no field and false sets only the kind, both
// relying on the defaults.
inline bool parse(std::string_view s, std::size_t& at, JsonValue& v) {
  skipSpace(s, at);
  if (at >= s.size()) return false;
  const char c = s[at];
  if (c == '{') return parseObject(s, at, v);
  if (c == '[') return parseArray(s, at, v);
  if (c == '"') {
    v.kind = JsonValue::Kind::Text;
    return parseText(s, at, v.text);
  }
  if (s.substr(at, 4) == "null") return at += 4, true;
  if (s.substr(at, 4) == "true")
    return v.kind = JsonValue::Kind::Bool, v.flag = true, at += 4, true;
  if (s.substr(at, 5) == "false") return v.kind = JsonValue::Kind::Bool, at += 5, true;
  return parseNumber(s, at, v);
}

}  // namespace json_detail

// False when `text` is not one whole JSON value.
inline bool parseJson(std::string_view text, JsonValue& value) {
  std::size_t at = 0;
  value = JsonValue{};
  if (!json_detail::parse(text, at, value)) return false;
  json_detail::skipSpace(text, at);
  // Space after the value is allowed, but anything more, as in `1 2`, makes the whole text
  // invalid.
  return at == text.size();
}

}  // namespace testing_support
