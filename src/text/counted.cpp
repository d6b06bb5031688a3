/*
 * Groups a number's decimal digits in threes and puts the fitting word after it.
 */
#include "text/counted.h"

std::string withSeparators(std::int64_t value) {
  const bool negative = value < 0;
  std::string digits = std::to_string(value);
  // With the sign left in, -123 would come out as "-,123".
  if (negative) digits.erase(0, 1);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // For 1234567, six digits remain at i = 1 and three at i = 4.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

std::string counted(std::int64_t count, std::string_view one, std::string_view many) {
  return withSeparators(count) + " " + std::string(plural(count, one, many));
}
