// How a run ends in the console window it was given. A double-click or a
// drop gives the program a window of its own, which closes the moment the
// program ends; a run that ends without its prompt (a folder with no map, a
// file that cannot be drawn) then waits for Enter, so that its message can
// be read. In a Command Prompt, a script or a pipe nothing changes.
#pragma once

#include <istream>
#include <ostream>
#include <string_view>

struct ConsoleSetting {
  bool ownWindow = false;      // the program's own window, as a double-click opens it
  bool closedAtStart = false;  // standard output was closed: nobody would read it
};

enum class WindowEnd { Close, WaitForEnter };

// Whether a run that did (`prompted`) or did not show its prompt waits
// before its window closes.
WindowEnd windowEnd(const ConsoleSetting& console, bool prompted);

constexpr std::string_view kCloseWindowPrompt = "Press ENTER to close this window\n";
// The same for a drop whose run went well, which read as a failure's.
constexpr std::string_view kDoneCloseWindowPrompt = "Done. Press ENTER to close this window\n";

// Ends a message that had no line end, gives the next step (a line, when
// there is one), says that the window waits, and reads one line (or up to
// the end of input).
void waitForEnter(std::ostream& console, std::istream& input, bool messageEnded,
                  std::string_view nextStep = {});

// A drop's run that went well: "Done.", and the same wait for Enter.
void waitForEnterAfterSuccess(std::ostream& console, std::istream& input);
