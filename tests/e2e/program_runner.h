// Runs the built map2leveldata as a real process in a given folder, with its
// standard input and output on pipes, for the end-to-end tests. The program,
// an optional launcher (Wine), its environment and the console newline come
// from the test binary's command line (see configureProgramUnderTest).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

struct ProgramUnderTest {
  std::vector<std::string> command;      // launcher (if any), then the program
  std::vector<std::string> environment;  // NAME=VALUE settings for the program
  bool crlfConsole = false;              // the console's newline is CR LF (Windows)
  bool launched = false;                 // run through a launcher such as Wine
  std::string reference;                 // --reference=PATH: the native build of the same program
  std::string browser;                   // --browser=PATH: a headless-capable Chromium
};

const ProgramUnderTest& programUnderTest();

// Reads --program=PATH, --launcher=PATH, --env=NAME=VALUE (repeatable),
// --crlf-console, --reference=PATH and --browser=PATH from what is left of the
// command line after GoogleTest's flags; returns false on an unknown argument.
bool configureProgramUnderTest(int argc, char** argv);

// The console text expected for `text`, written with '\n' newlines.
std::string onConsole(std::string_view text);

// How the program's process is set up, beyond its folder.
struct ChildSettings {
  // When not -1, the user id the program runs as (the caller must be root):
  // root reads and writes files whatever their permissions say.
  uid_t asUser = static_cast<uid_t>(-1);
  // When not 0, no file the program writes may grow past this many bytes (a
  // full disk); SIGXFSZ is ignored, so such a write just fails.
  std::uint64_t fileSizeLimit = 0;
  // When not 0, the most address space the program may take (a computer
  // with little memory): an allocation past it fails.
  std::uint64_t addressSpaceLimit = 0;
  // Starts it with standard output closed, as `>&-` does, or standard error.
  bool closedOutput = false;
  bool closedErrors = false;
  // Arguments after the program's name.
  std::vector<std::string> arguments;
  // When not empty, this command runs in place of the program under test,
  // with no launcher (a browser, or a reference build).
  std::vector<std::string> command;
};

struct RunningProgram {
  pid_t pid = -1;
  int input = -1;         // write end of its standard input
  int inputReadEnd = -1;  // kept open to see what it left unread
  int output = -1;        // read end of its standard output
  int errors = -1;        // a temporary file that takes its standard error
  std::string console;    // what it has printed so far
  bool exited = false;
  int exitStatus = -1;
  long peakMemoryKiB = 0;  // the largest resident set it had, once it has exited
};

RunningProgram startProgram(const std::filesystem::path& folder,
                            const ChildSettings& settings = {});
void sendInput(RunningProgram& program, std::string_view text);
void closeInput(RunningProgram& program);

// Reads the console until it ends with `marker`, the program exits or the
// timeout passes; returns whether the marker arrived.
bool readConsoleUntil(RunningProgram& program, std::string_view marker,
                      std::chrono::milliseconds timeout = std::chrono::seconds(60));

// Reads exactly `count` bytes of console, or fewer if the program ends first.
void readConsoleBytes(RunningProgram& program, std::size_t count,
                      std::chrono::milliseconds timeout = std::chrono::seconds(60));

// Closes our end of its console, as a pager that quits does.
void closeConsole(RunningProgram& program);

// Kills it at once, as a power cut would, and waits for it to go.
void killProgram(RunningProgram& program);

// Waits for the program to exit, reading its console meanwhile. Returns false
// (and kills it) when it is still running after `timeout`.
bool waitForExit(RunningProgram& program,
                 std::chrono::milliseconds timeout = std::chrono::seconds(60));

// True when the program is still running after `grace`.
bool stillRunningAfter(RunningProgram& program, std::chrono::milliseconds grace);

// Input the program has not consumed; call after it has exited.
std::string unreadInput(RunningProgram& program);

// What it wrote to standard error; call after it has exited.
std::string errorOutput(RunningProgram& program);

void closeProgram(RunningProgram& program);

struct FinishedRun {
  std::string console;
  bool exited = false;
  int exitStatus = -1;
  std::string unreadInput;
  std::string errorOutput;
};

// Starts the program, writes `input`, closes its input and waits for the
// end, at most `limit`.
FinishedRun runProgram(const std::filesystem::path& folder, std::string_view input,
                       const ChildSettings& settings = {},
                       std::chrono::milliseconds limit = std::chrono::seconds(60));

}  // namespace testing_support
