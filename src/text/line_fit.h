// A console line fitted to a window's width: a long line of counts breaks
// after a comma or a semicolon, and each further line is indented, so that
// a console window of 120 columns never wraps one mid-word.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The width of a Windows console window as it opens today.
constexpr std::size_t kConsoleColumns = 120;

// How many columns `text` (UTF-8) takes in a terminal: 2 for a wide or
// fullwidth character, 0 for a combining mark or a format character, else 1.
std::size_t columnsOf(std::string_view text);

// `line` in lines of at most `columns` columns where it can be broken, each
// after the first starting with `indent`: at the last blank that fits after
// a comma, semicolon, colon, full stop or exclamation mark out of
// parentheses, else after one within them, else at any blank; a run of text
// with no blank stays whole. Each break takes the place of one blank.
std::string fitToColumns(std::string_view line, std::size_t columns, std::string_view indent);
