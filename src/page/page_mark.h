// How the tool knows a page of its own, which it may replace: every page it
// writes carries kPageMark in its head. Pages of versions before the mark
// are known by their first lines, which hold the first words of the style
// sheet every page shares (level_drawing.css). A page a user wrote by hand
// has neither, and is kept.
#pragma once

#include <cstddef>
#include <string_view>

constexpr std::string_view kPageMark = "<meta name=\"generator\" content=\"map2leveldata\">";
constexpr std::string_view kPageStart = "<!DOCTYPE html>";
constexpr std::string_view kEarlierPageSign = "/* The look every page of the tool shares";

// How much of a file's start tells whether it is a page of the tool's.
constexpr std::size_t kPageHeadBytes = 1024;

inline bool isToolPage(std::string_view start) {
  start = start.substr(0, kPageHeadBytes);
  return start.starts_with(kPageStart) && (start.find(kPageMark) != std::string_view::npos ||
                                           start.find(kEarlierPageSign) != std::string_view::npos);
}
