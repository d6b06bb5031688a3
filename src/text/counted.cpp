/*
 * Writes numbers for messages; the other functions build on withSeparators, so that grouping is
 * the same everywhere.
 */
#include "text/counted.h"

std::string withSeparators(std::int64_t value) {
  const bool negative = value < 0;
  // The sign is cut from the text, since negating the smallest value would overflow.
  std::string digits = std::to_string(value);
  if (negative) digits.erase(0, 1);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // Of 7 digits, commas go before those with 6 and 3 left.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

std::string counted(std::int64_t count, std::string_view one, std::string_view many) {
  return withSeparators(count) + " " + std::string(plural(count, one, many));
}

std::string sizeInWords(std::int64_t bytes) {
  constexpr std::int64_t kMiB = std::int64_t{1} << 20, kGiB = std::int64_t{1} << 30;
  if (bytes < kMiB) return withSeparators(bytes) + " bytes";
  const std::int64_t unit = bytes < kGiB ? kMiB : kGiB;
  // To the nearest tenth, half a tenth up, without a product that could overflow.
  std::int64_t whole = bytes / unit;
  std::int64_t tenths = ((bytes % unit) * 10 + unit / 2) / unit;
  // Rounding can reach a whole unit: 2,048,576 bytes give 1 and 10 tenths, so "2.0 MiB".
  if (tenths == 10) {
    ++whole;
    tenths = 0;
  }
  return withSeparators(whole) + "." + std::to_string(tenths) + (unit == kMiB ? " MiB" : " GiB");
}
