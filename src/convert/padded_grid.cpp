/*
 * Repeats a text into a string reserved once; counts below 1 return before the unsigned cast.
 */
#include "convert/padded_grid.h"

#include <charconv>

std::string repeatedText(std::string_view text, std::int64_t count) {
  std::string out;
  if (count < 1) return out;
  out.reserve(text.size() * static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) out += text;
  return out;
}
