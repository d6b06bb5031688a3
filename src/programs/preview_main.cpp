// leveldata-preview: draws a level file as a self-contained web page.
#include <iostream>

#include "files/console_output.h"
#include "platform/platform.h"
#include "preview/preview_app.h"

// Runs the preview on the process's own console streams. ensureStandardStreams comes first: what
// it returns tells runPreview whether output was closed from the start, and so whether to prompt.
int main(int argc, char** argv) {
  const StandardStreams closed = ensureStandardStreams();
  ConsoleOutput out(standardOutputFile(), kConsoleNewline);
  ConsoleOutput errors(standardErrorFile(), kConsoleNewline);
  const ConsoleSetting setting{runsInOwnConsoleWindow(), closed.outputWasClosed};
  return runPreview(programArguments(argc, argv), out.stream, errors.stream, std::cin, setting);
}
