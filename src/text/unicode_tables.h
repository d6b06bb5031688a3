// The shapes of the Unicode tables that cmake/unicode_tables.cmake writes at
// build time from the Unicode Character Database; unicode.h reads them.
// Every table is sorted by its first code point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

// Code points first, first + stride, ... up to last map to themselves plus
// offset. The tables hold them as bytes, in varints (7 bits a byte, the low
// ones first, the top bit set on all but the last; a signed number's 0, -1,
// 1, -2 ... as 0, 1, 2, 3 ...): for each, the distance from the last range's
// end, last less first, the stride and the offset.
struct OffsetRange {
  std::uint32_t first;
  std::uint32_t last;
  std::uint32_t stride;
  std::int32_t offset;
};

// A code point's canonical decomposition, one level of it: `second` is 0
// for a decomposition of one code point. The table holds them as bytes, in
// varints: for each, the distance from the code point before, first less
// the code point (signed), and second.
struct Decomposition {
  std::uint32_t codePoint;
  std::uint32_t first;
  std::uint32_t second;
};

struct CodeRange {
  std::uint32_t first;
  std::uint32_t last;
};

// Code points first to last, each with one value: its canonical combining
// class, or the ASCII letter it sorts with. The tables hold them as bytes,
// in varints: for each, the distance from the last range's end, last less
// first, and the value.
struct ValueRange {
  std::uint32_t first;
  std::uint32_t last;
  std::uint32_t value;
};

extern const std::uint8_t kFoldBytes[];
extern const std::size_t kFoldByteCount;
extern const std::uint8_t kUpperBytes[];
extern const std::size_t kUpperByteCount;
extern const std::uint8_t kDecompositionBytes[];
extern const std::size_t kDecompositionByteCount;
extern const std::uint8_t kClassBytes[];
extern const std::size_t kClassByteCount;
extern const CodeRange kZeroWidthRanges[];
extern const std::size_t kZeroWidthRangeCount;
extern const CodeRange kWideRanges[];
extern const std::size_t kWideRangeCount;
extern const CodeRange kBidiControlRanges[];
extern const std::size_t kBidiControlRangeCount;
extern const std::uint8_t kBaseLetterBytes[];
extern const std::size_t kBaseLetterByteCount;
extern const char kUnicodeVersion[];
