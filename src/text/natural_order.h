// Names in the order a person reads them, as a campaign's maps are
// converted and listed: runs of digits by their value (Level2 before
// Level10), letters without regard to case, Latin letters beside the letter
// Unicode's collation table sorts them with (é and ę with e, Ł with l, ß
// with s), and names equal so far then by their bytes, so that the order is
// total.
#pragma once

#include <cstdint>
#include <string_view>

// Whether `a` comes before `b`; both are read as UTF-8.
bool naturalLess(std::string_view a, std::string_view b);

// The letter a code point is sorted as: the ASCII letter it sorts with by
// Unicode's collation table, when there is one, else its simple case
// folding (any other code point as itself).
std::uint32_t sortLetter(std::uint32_t codePoint);
