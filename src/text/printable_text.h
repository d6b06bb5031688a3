// Names as the console shows them: a folder or file name, or an argument,
// may hold bytes that a terminal obeys (ESC sequences, a carriage return, a
// line break); each is shown as a visible escape instead, so that no name
// can set the window's title, clear the screen or forge a line.
#pragma once

#include <string>
#include <string_view>

// `text`, read as UTF-8, with every C0 control, DEL, C1 control, U+2028 and
// U+2029, every bidirectional control (U+061C, U+200E, U+200F, U+202A to
// U+202E, U+2066 to U+2069, which would turn the rest of a line around) and
// every byte of invalid UTF-8 escaped: "\n", "\r", "\t", "\x1b", "\u009b",
// "\u2028", "\u202e", "\xff". Printable text, in any script, stays as it is.
std::string printableText(std::string_view text);
