// The answer to "Press any letter then ENTER to exit": one word read from the
// console and thrown away, in constant memory however long it is.
#pragma once

#include <istream>

// Skips blank lines and stops at the first whitespace after a word, or at
// once at the end of input, like `>>` into a string; but the word is passed
// over, not stored.
void skipExitWord(std::istream& input);
