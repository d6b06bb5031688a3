/*
 * Reads through the stream's buffer directly, one character at a time, so nothing is stored and
 * the stream's own state flags stay as they were.
 */
#include "text/exit_word.h"

#include <streambuf>
#include <string>

namespace {

bool isWordSpace(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

void skipExitWord(std::istream& input) {
  std::streambuf* buffer = input.rdbuf();
  if (buffer == nullptr) return;
  constexpr int kEnd = std::char_traits<char>::eof();
  // sgetc looks without consuming, so the whitespace that ends the word stays unread.
  int c = buffer->sgetc();
  while (c != kEnd && isWordSpace(c)) c = buffer->snextc();
  while (c != kEnd && !isWordSpace(c)) c = buffer->snextc();
}

void promptAndWait(std::ostream& console, std::istream& input) {
  console << kExitPrompt;
  console.flush();
  if (console) skipExitWord(input);
}
