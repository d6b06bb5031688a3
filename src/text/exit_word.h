// The end of a run that a map maker started by double-clicking: the prompt,
// and one word read from the console and thrown away, in constant memory
// however long it is. Both programs end this way.
#pragma once

#include <istream>
#include <ostream>
#include <string_view>

constexpr std::string_view kExitPrompt = "Press any letter then ENTER to exit\n";

// Skips blank lines and stops at the first whitespace after a word, or at
// once at the end of input, like `>>` into a string; but the word is passed
// over, not stored.
void skipExitWord(std::istream& input);

// Prints the prompt and waits for the word, unless the console has failed:
// nobody saw the prompt then, so nobody would answer it.
void promptAndWait(std::ostream& console, std::istream& input);
