/*
 * Decides whether a finished run holds its window open, and gives both closing messages one shared
 * wait that prints, flushes, then discards input through a line end.
 */
#include "cli/console_window.h"

#include <streambuf>

WindowEnd windowEnd(const ConsoleSetting& console, bool prompted) {
  if (!console.ownWindow || console.closedAtStart || prompted) return WindowEnd::Close;
  return WindowEnd::WaitForEnter;
}

namespace {

// One line read, kept in no memory however long it is, after `prompt`.
void promptForEnter(std::ostream& console, std::istream& input, std::string_view prompt) {
  console << prompt;
  // Reading from the buffer directly skips the flush of a tied stream, so the prompt is flushed
  // here.
  console.flush();
  std::streambuf* buffer = input.rdbuf();
  // After a failed write the prompt may be unseen, so nothing is waited for.
  if (buffer == nullptr || !console) return;
  constexpr int kEnd = std::char_traits<char>::eof();
  // End of input also ends the wait, so an empty or closed input cannot hang it.
  for (int c = buffer->sbumpc(); c != kEnd && c != '\n'; c = buffer->sbumpc()) {
  }
}

}  // namespace

void waitForEnter(std::ostream& console, std::istream& input, bool messageEnded,
                  std::string_view nextStep) {
  if (!messageEnded) console << "\n";
  if (!nextStep.empty()) console << nextStep << "\n";
  promptForEnter(console, input, kCloseWindowPrompt);
}

void waitForEnterAfterSuccess(std::ostream& console, std::istream& input) {
  promptForEnter(console, input, kDoneCloseWindowPrompt);
}
