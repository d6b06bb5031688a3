// Base64, as the pages carry their binary data (the cells of a level, a
// thumbnail) for the script to decode with atob: three bytes become four
// characters of the standard alphabet, "=" pads a short last group.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

inline constexpr char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The four characters of three bytes, the first byte the highest.
inline void base64Group(std::uint8_t a, std::uint8_t b, std::uint8_t c, char* out) {
  const std::uint32_t v =
      static_cast<std::uint32_t>(a) << 16 | static_cast<std::uint32_t>(b) << 8 | c;
  for (std::size_t i = 0; i < 4; ++i) out[i] = kBase64Alphabet[(v >> (18 - 6 * i)) & 63];
}

inline std::string base64Text(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    char group[4];
    base64Group(bytes[i], left > 1 ? bytes[i + 1] : 0, left > 2 ? bytes[i + 2] : 0, group);
    if (left < 3) group[3] = '=';
    if (left < 2) group[2] = '=';
    out.append(group, 4);
  }
  return out;
}
