// How the tool knows a zip of its own, which it may replace: every ported
// campaign's zip ends with kZipMark as its comment, the end record's
// comment length saying so. Any other file of that name, a zip of the
// user's among them, is kept.
#pragma once

#include <cstdint>
#include <string_view>

#include "zip/zip_writer.h"

constexpr std::string_view kZipMark =
    "Made by map2leveldata: a campaign's level files and pages, ported. It is made anew on "
    "each run.";

// How much of a file's end tells whether it is a zip of the tool's.
constexpr std::size_t kZipMarkTailBytes = kEndRecordSize + kZipMark.size();

inline bool isToolZip(std::string_view tail) {
  if (tail.size() != kZipMarkTailBytes || !tail.ends_with(kZipMark)) return false;
  const auto byte = [&](std::size_t at) {
    return std::uint32_t{static_cast<std::uint8_t>(tail[at])};
  };
  const std::uint32_t signature = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
  return signature == kEndRecordSignature && (byte(20) | byte(21) << 8) == kZipMark.size();
}
