/*
 * Answers questions about single code points by binary search in sorted range tables, and builds
 * decomposed text from those answers. Tables stored as varint bytes are unpacked into vectors on
 * first use and kept in function-local statics; the zero-width, wide and bidi ranges are searched
 * as they stand. For text, decomposed decodes each sequence, appends its full decomposition, then
 * sorts the combining marks over the whole string, and last applies the caller's map.
 */
#include "text/unicode.h"

#include <algorithm>
#include <vector>

#include "text/unicode_tables.h"
#include "text/utf8.h"

namespace {

// The last entry of `table` whose first code point is at most `codePoint`, or null.
template <typename Entry, typename First>
const Entry* entryAtOrBefore(const Entry* table, std::size_t count, std::uint32_t codePoint,
                             First first) {
  const Entry* end = table + count;
  // Finds the first entry starting past the code point, so the one before it is the sole
  // candidate: with starts 10 and 20, 15 gives the entry at 10 and 5 gives null. Callers must
  // still test the entry's end.
  const Entry* after = std::upper_bound(
      table, end, codePoint, [&](std::uint32_t c, const Entry& e) { return c < first(e); });
  return after == table ? nullptr : after - 1;
}

std::uint32_t mapped(const std::vector<OffsetRange>& ranges, std::uint32_t codePoint) {
  const OffsetRange* range = entryAtOrBefore(ranges.data(), ranges.size(), codePoint,
                                             [](const OffsetRange& r) { return r.first; });
  if (range == nullptr || codePoint > range->last) return codePoint;
  // With first 0x100, stride 2 and offset 1, 0x102 maps to 0x103, while 0x101 falls between the
  // steps and stays itself.
  if ((codePoint - range->first) % range->stride != 0) return codePoint;
  return static_cast<std::uint32_t>(static_cast<std::int64_t>(codePoint) + range->offset);
}

bool inRanges(const CodeRange* ranges, std::size_t count, std::uint32_t codePoint) {
  const CodeRange* range =
      entryAtOrBefore(ranges, count, codePoint, [](const CodeRange& r) { return r.first; });
  return range != nullptr && codePoint <= range->last;
}

// The next varint of `bytes` at `at`.
std::uint32_t nextVarint(const std::uint8_t* bytes, std::size_t& at) {
  // Low groups come first: bytes 0xac 0x02 give 0x2c + (2 << 7) = 300. `at` is left on the byte
  // after the varint.
  std::uint32_t value = 0;
  for (unsigned shift = 0;; shift += 7) {
    const std::uint8_t byte = bytes[at++];
    value |= static_cast<std::uint32_t>(byte & 0x7fu) << shift;
    if ((byte & 0x80u) == 0) return value;
  }
}

std::uint32_t nextSigned(const std::uint8_t* bytes, std::size_t& at) {
  const std::uint32_t zigzag = nextVarint(bytes, at);
  // Odd values are negative: 3 gives ~1, the bits of -2, which the cast in offsetRanges turns into
  // -2.
  return (zigzag & 1u) != 0 ? ~(zigzag >> 1) : zigzag >> 1;  // two's complement
}

// The tables held as bytes, read once, when first asked for.
std::vector<OffsetRange> offsetRanges(const std::uint8_t* bytes, std::size_t count) {
  std::vector<OffsetRange> read;
  std::uint32_t last = 0;
  for (std::size_t at = 0; at < count;) {
    // Each read advances `at`, so the order of these statements is the byte format. After a range
    // ending at 90, a distance of 7 starts the next at 97.
    const std::uint32_t first = last + nextVarint(bytes, at);
    last = first + nextVarint(bytes, at);
    const std::uint32_t stride = nextVarint(bytes, at);
    read.push_back({first, last, stride, static_cast<std::int32_t>(nextSigned(bytes, at))});
  }
  return read;
}

const std::vector<OffsetRange>& foldRanges() {
  static const std::vector<OffsetRange> table = offsetRanges(kFoldBytes, kFoldByteCount);
  return table;
}

const std::vector<OffsetRange>& upperRanges() {
  static const std::vector<OffsetRange> table = offsetRanges(kUpperBytes, kUpperByteCount);
  return table;
}

std::vector<ValueRange> valueRanges(const std::uint8_t* bytes, std::size_t count) {
  std::vector<ValueRange> read;
  std::uint32_t last = 0;
  for (std::size_t at = 0; at < count;) {
    const std::uint32_t first = last + nextVarint(bytes, at);
    last = first + nextVarint(bytes, at);
    read.push_back({first, last, nextVarint(bytes, at)});
  }
  return read;
}

const std::vector<ValueRange>& classRanges() {
  static const std::vector<ValueRange> table = valueRanges(kClassBytes, kClassByteCount);
  return table;
}

const std::vector<ValueRange>& baseLetters() {
  static const std::vector<ValueRange> table = valueRanges(kBaseLetterBytes, kBaseLetterByteCount);
  return table;
}

// The value of the range that holds `codePoint`, or 0.
std::uint32_t valueAt(const std::vector<ValueRange>& ranges, std::uint32_t codePoint) {
  const ValueRange* range = entryAtOrBefore(ranges.data(), ranges.size(), codePoint,
                                            [](const ValueRange& r) { return r.first; });
  // 0 also answers for gaps between ranges: a starter's class, or no letter.
  return range != nullptr && codePoint <= range->last ? range->value : 0;
}

const std::vector<Decomposition>& decompositions() {
  static const std::vector<Decomposition> table = [] {
    std::vector<Decomposition> read;
    std::uint32_t codePoint = 0;
    for (std::size_t at = 0; at < kDecompositionByteCount;) {
      codePoint += nextVarint(kDecompositionBytes, at);
      const std::uint32_t zigzag = nextVarint(kDecompositionBytes, at);
      // The same signed coding as nextSigned, applied to codePoint directly: 3 takes 2 away, 4
      // adds 2.
      const std::uint32_t first =
          (zigzag & 1u) != 0 ? codePoint - (zigzag + 1) / 2 : codePoint + zigzag / 2;
      read.push_back({codePoint, first, nextVarint(kDecompositionBytes, at)});
    }
    return read;
  }();
  return table;
}

// Hangul syllables decompose by arithmetic (The Unicode Standard, 3.12).
constexpr std::uint32_t kSyllableBase = 0xac00, kLeadBase = 0x1100, kVowelBase = 0x1161,
                        kTrailBase = 0x11a7;
constexpr std::uint32_t kVowels = 21, kTrails = 28, kSyllables = 19 * kVowels * kTrails;

void appendDecomposed(std::uint32_t codePoint, std::u32string& out) {
  // For U+D55C the index is 10588: lead 10588 / 588 = 18, vowel 4 / 28 = 0, trail 10588 % 28 = 4,
  // giving U+1112 U+1161 U+11AB.
  if (codePoint >= kSyllableBase && codePoint < kSyllableBase + kSyllables) {
    const std::uint32_t index = codePoint - kSyllableBase;
    out += static_cast<char32_t>(kLeadBase + index / (kVowels * kTrails));
    out += static_cast<char32_t>(kVowelBase + index % (kVowels * kTrails) / kTrails);
    // Remainder 0 means no trailing consonant; kTrailBase is one below the first real one.
    if (index % kTrails != 0) out += static_cast<char32_t>(kTrailBase + index % kTrails);
    return;
  }
  const std::vector<Decomposition>& table = decompositions();
  const Decomposition* found = entryAtOrBefore(table.data(), table.size(), codePoint,
                                               [](const Decomposition& d) { return d.codePoint; });
  // The search gives the nearest entry at or below, so an exact match is needed.
  if (found == nullptr || found->codePoint != codePoint) {
    out += static_cast<char32_t>(codePoint);
    return;
  }
  // The table holds one level, so both parts are decomposed again: U+01D5 gives U+00DC U+0304, and
  // U+00DC in turn gives U+0055 U+0308.
  appendDecomposed(found->first, out);
  if (found->second != 0) appendDecomposed(found->second, out);
}

// Combining marks in canonical order: each run of non-starters sorted by
// class, marks of one class keeping their order.
void orderMarks(std::u32string& text) {
  for (std::size_t at = 0; at < text.size();) {
    if (combiningClass(text[at]) == 0) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < text.size() && combiningClass(text[end]) != 0) ++end;
    // U+0301 (class 230) followed by U+0327 (class 202) swaps, so both orders of typing these
    // marks come out equal.
    std::stable_sort(text.begin() + static_cast<std::ptrdiff_t>(at),
                     text.begin() + static_cast<std::ptrdiff_t>(end),
                     [](char32_t a, char32_t b) { return combiningClass(a) < combiningClass(b); });
    at = end;
  }
}

// Past every code point: a byte that is no UTF-8.
constexpr std::uint32_t kInvalidByteBase = 0x110000;

}  // namespace

std::uint32_t simpleFold(std::uint32_t codePoint) {
  return mapped(foldRanges(), codePoint);
}

std::uint32_t simpleUpper(std::uint32_t codePoint) {
  return mapped(upperRanges(), codePoint);
}

std::uint32_t combiningClass(std::uint32_t codePoint) {
  return valueAt(classRanges(), codePoint);
}

std::u32string decomposed(std::string_view text, std::uint32_t (*map)(std::uint32_t)) {
  std::u32string out;
  for (std::size_t at = 0; at < text.size();) {
    std::uint32_t codePoint = 0;
    const std::size_t length = decodeUtf8(text.substr(at), codePoint);
    if (length == 0) {
      // One byte is consumed, so decoding resumes at the very next; 0xff becomes 0x1100ff, which
      // no valid sequence can produce.
      out += static_cast<char32_t>(kInvalidByteBase + static_cast<std::uint8_t>(text[at++]));
      continue;
    }
    appendDecomposed(codePoint, out);
    at += length;
  }
  orderMarks(out);
  for (char32_t& c : out) {
    // Bytes that were no UTF-8 bypass the map, keeping their distinct values.
    if (c < kInvalidByteBase) c = static_cast<char32_t>(map(c));
  }
  return out;
}

std::size_t columnWidth(std::uint32_t codePoint) {
  if (inRanges(kZeroWidthRanges, kZeroWidthRangeCount, codePoint)) return 0;
  return inRanges(kWideRanges, kWideRangeCount, codePoint) ? 2 : 1;
}

bool isBidiControl(std::uint32_t codePoint) {
  return inRanges(kBidiControlRanges, kBidiControlRangeCount, codePoint);
}

std::uint32_t baseLetter(std::uint32_t codePoint) {
  // ASCII is answered without the table: 'Q' (81) becomes 113, 'q', and a digit gives 0.
  if (codePoint < 0x80) {
    const std::uint32_t lower = codePoint >= 'A' && codePoint <= 'Z' ? codePoint + 32 : codePoint;
    return lower >= 'a' && lower <= 'z' ? lower : 0;
  }
  return valueAt(baseLetters(), codePoint);
}
