// map2leveldata: with no argument, converts the map in this folder into the
// leveldata.txt beside it; with folders, each map of them (campaign_run.h).
#include <csignal>
#include <filesystem>
#include <iostream>

#include "campaign/campaign_run.h"
#include "cli/console_window.h"
#include "files/console_output.h"
#include "files/layer_files.h"
#include "files/new_file.h"
#include "level/level_format.h"
#include "platform/platform.h"
#include "run/conversion_driver.h"
#include "run/next_step.h"
#include "run/run_line.h"
#include "text/counted.h"
#include "text/exit_word.h"
#include "text/line_fit.h"
#include "text/stream_bytes.h"

namespace {

// The cells a window of its own lists above its prompt; the page lists them all.
constexpr std::size_t kLookCellsInWindow = 5;

// A window's lines, broken between words where the window would break them.
std::size_t windowColumns() {
  const std::size_t columns = consoleWindowColumns();
  return columns == 0 ? kConsoleColumns : std::min(columns, kConsoleColumns);
}

// The map in this folder, as a double-click or a command with no argument
// converts it.
int convertHere(const ConsoleSetting& setting, ConsoleOutput& console) {
  const Folder here = currentFolder();
  RunIo io{diskLayerReader(here), [here] { return openNewFileIn(here, kLevelFileName); },
           streamSink(&console.stream), [&console] { promptAndWait(console.stream, std::cin); }};
  // A console closed from the start shows no prompt, so nobody would answer it.
  io.waitAtEnd = !setting.closedAtStart;
  // A double-click's window says in its title how the run went, and above
  // its prompt which cells need a look, while it waits at its prompt; a
  // Command Prompt, a script or a pipe keeps the console's bytes.
  const auto title = [&setting](bool converted, const NeedsLook& looks) {
    if (!setting.ownWindow) return;
    std::string text = converted ? "map2leveldata \xe2\x80\x94 leveldata.txt written"
                                 : "map2leveldata \xe2\x80\x94 not converted";
    if (converted && looks.cells > 0) {
      text += ", " + counted(looks.cells, "cell needs", "cells need") + " a look";
    }
    setConsoleTitle(text);
  };
  io.beforePrompt = [&](bool converted, const NeedsLook& looks) {
    title(converted, looks);
    if (setting.ownWindow && converted) {
      console.stream << lookLines(looks, kLookCellsInWindow, windowColumns());
    }
  };
  const RunReport report = runConversion(io);
  if (report.end != RunEnd::Completed) title(false, report.needsLook);
  const bool prompted = report.end == RunEnd::Completed && io.waitAtEnd;
  if (windowEnd(setting, prompted) == WindowEnd::WaitForEnter) {
    // Only a window of its own gets the next step: elsewhere the console
    // is the tool's, byte for byte.
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    const std::string step =
        nextStep(report, RunPlace::ItsFolder, error ? "" : consoleText(folder));
    waitForEnter(console.stream, std::cin, report.end == RunEnd::Completed,
                 fitToColumns(step, windowColumns(), "  "));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const StandardStreams closed = ensureStandardStreams();
#ifdef SIGPIPE
  // A console that goes away (a pager quit early) is a failed write, which
  // the run survives; the level file is still finished and put in place.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  ConsoleOutput console(standardOutputFile(), kConsoleNewline);
  ConsoleOutput errors(standardErrorFile(), kConsoleNewline);
  const ConsoleSetting setting{runsInOwnConsoleWindow(), closed.outputWasClosed};
  const auto arguments = programArguments(argc, argv);
  if (!arguments.empty()) {
    return runCampaign(arguments, console.stream, errors.stream, std::cin, setting);
  }
  return convertHere(setting, console);
}
