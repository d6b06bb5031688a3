// How the tool knows a page of its own, which it may replace: every page it
// writes opens with the same first lines, kPageMark among them, byte for
// byte. Pages of versions before the mark are known by their own first
// lines, up to the first words of the style sheet every page shares
// (level_drawing.css). A page a user wrote by hand opens otherwise, even one
// that holds the mark in a comment, in its text or after its end, and is
// kept.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

constexpr std::string_view kPageMark = "<meta name=\"generator\" content=\"map2leveldata\">";

// The first lines of every page the tool writes (its templates' first lines).
constexpr std::string_view kPageOpening =
    "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
    "<meta name=\"generator\" content=\"map2leveldata\">\n";

// The first lines of a page of a version before the mark: these, its title,
// then kEarlierPageEnd.
constexpr std::string_view kEarlierPageStart =
    "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
constexpr std::array<std::string_view, 2> kEarlierPageTitles = {"Level preview", "Levels"};
constexpr std::string_view kEarlierPageEnd =
    "</title>\n<style>\n/* The look every page of the tool shares";

// How much of a file's start tells whether it is a page of the tool's.
constexpr std::size_t kPageHeadBytes = 1024;

inline bool isToolPage(std::string_view start) {
  if (start.starts_with(kPageOpening)) return true;
  if (!start.starts_with(kEarlierPageStart)) return false;
  start.remove_prefix(kEarlierPageStart.size());
  for (const std::string_view title : kEarlierPageTitles) {
    if (start.starts_with(title) && start.substr(title.size()).starts_with(kEarlierPageEnd)) {
      return true;
    }
  }
  return false;
}
