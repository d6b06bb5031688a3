/*
 * Decides whether a finished run holds its window open, and does the holding by printing a prompt
 * and discarding one line of input.
 */
#include "cli/console_window.h"

#include <streambuf>

WindowEnd windowEnd(const ConsoleSetting& console, bool prompted) {
  if (!console.ownWindow || console.closedAtStart || prompted) return WindowEnd::Close;
  return WindowEnd::WaitForEnter;
}

void waitForEnter(std::ostream& console, std::istream& input, bool messageEnded,
                  std::string_view nextStep) {
  if (!messageEnded) console << "\n";
  if (!nextStep.empty()) console << nextStep << "\n";
  console << kCloseWindowPrompt;
  console.flush();
  std::streambuf* buffer = input.rdbuf();
  // If the console failed, the prompt was not shown, so waiting would look like a hang.
  if (buffer == nullptr || !console) return;
  // One line, kept in no memory however long it is.
  constexpr int kEnd = std::char_traits<char>::eof();
  for (int c = buffer->sbumpc(); c != kEnd && c != '\n'; c = buffer->sbumpc()) {
  }
}
