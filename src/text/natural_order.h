// Names in the order a person reads them, as a campaign's maps are
// converted and listed: runs of digits by their value (Level2 before
// Level10), letters without regard to case, accented Latin letters beside
// their base letter (é with e), and names equal so far then by their bytes,
// so that the order is total.
#pragma once

#include <cstdint>
#include <string_view>

// Whether `a` comes before `b`; both are read as UTF-8.
bool naturalLess(std::string_view a, std::string_view b);

// The letter a code point is sorted as: its lower-case form, without its
// accent for the letters of Latin-1 Supplement and Latin Extended-A, and
// the lower-case form for Greek and Cyrillic capitals; any other code point
// as itself.
std::uint32_t sortLetter(std::uint32_t codePoint);
