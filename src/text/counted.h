// Numbers as the messages write them: "1,234,567" for a count a person
// reads, and the word that goes with a count ("1 crystal", "2 crystals").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// 1234567 as "1,234,567".
std::string withSeparators(std::int64_t value);

// `one` for a count of 1, `many` for any other.
constexpr std::string_view plural(std::int64_t count, std::string_view one, std::string_view many) {
  return count == 1 ? one : many;
}

// A file's size as a person reads it: "1,234 bytes" below a MiB, else
// "16.0 MiB" or "3.0 GiB", to a tenth.
std::string sizeInWords(std::int64_t bytes);

// "1 crystal", "1,234 crystals".
std::string counted(std::int64_t count, std::string_view one, std::string_view many);
