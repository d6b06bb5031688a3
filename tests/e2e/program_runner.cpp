/*
 * Runs the program under test as a real child process and lets a test talk to it over pipes, watch
 * its console and collect how it ended. The settings parsed from the command line live in one
 * shared object, which startProgram reads to build the command it forks and executes. A
 * RunningProgram then carries the descriptors, the console text and the exit state between calls.
 * Waiting functions go through pump, which reads output and checks for exit in turn, so a program
 * is not stuck on a full pipe while a test waits. Every started program needs closeProgram at the
 * end, since RunningProgram has no destructor to release anything.
 */
#include "e2e/program_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace testing_support {

namespace {

using Clock = std::chrono::steady_clock;

ProgramUnderTest& configured() {
  static ProgramUnderTest program;
  return program;
}

// Reads what is there without blocking; returns false at the end of output.
bool drain(RunningProgram& program) {
  if (program.output < 0) return false;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(program.output, buffer, sizeof buffer);
    if (n > 0) {
      program.console.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n == 0) return false;
    if (errno == EINTR) continue;
    return true;  // EAGAIN: nothing more for now
  }
}

// Collects the exit at most once, because a pid that has been waited for may be reused. With
// WNOHANG it returns false while the program runs; with 0 it blocks until the end.
bool reap(RunningProgram& program, int flags) {
  if (program.exited) return true;
  int status = 0;
  rusage usage{};
  const pid_t done = wait4(program.pid, &status, flags, &usage);
  if (done != program.pid) return false;
  program.exited = true;
  program.peakMemoryKiB = usage.ru_maxrss;
  // A death by signal is reported as a shell does: SIGKILL is 9, so it gives 137.
  program.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return true;
}

// One round of waiting for output or exit, at most `slice`.
void pump(RunningProgram& program, std::chrono::milliseconds slice) {
  // poll skips a negative descriptor, so after closeConsole this simply waits out the slice.
  pollfd fd{program.output, POLLIN, 0};
  if (poll(&fd, 1, static_cast<int>(slice.count())) < 0 && program.output < 0) {
    std::this_thread::sleep_for(slice);
  }
  drain(program);
  // Once it has exited everything it wrote is in the pipe; a launcher's
  // helper may hold the pipe open, so the end of output is not awaited.
  if (reap(program, WNOHANG)) drain(program);
}

}  // namespace

const ProgramUnderTest& programUnderTest() {
  return configured();
}

// Stops at the first unknown argument, leaving the earlier ones applied, and also returns false
// when no program is named. "--env=A=B" is stored as "A=B", since only the flag itself is cut off.
bool configureProgramUnderTest(int argc, char** argv) {
  ProgramUnderTest& p = configured();
  std::string program, launcher;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&](std::string_view flag, std::string& out) {
      if (arg.substr(0, flag.size()) != flag) return false;
      out = std::string(arg.substr(flag.size()));
      return true;
    };
    std::string setting;
    if (value("--program=", program) || value("--launcher=", launcher) ||
        value("--reference=", p.reference) || value("--browser=", p.browser)) {
      continue;
    }
    if (value("--env=", setting)) {
      p.environment.push_back(setting);
      continue;
    }
    if (arg == "--crlf-console") {
      p.crlfConsole = true;
      continue;
    }
    return false;
  }
  p.launched = !launcher.empty();
  if (p.launched) p.command.push_back(launcher);
  p.command.push_back(program);
  return !program.empty();
}

std::string onConsole(std::string_view text) {
  if (!programUnderTest().crlfConsole) return std::string(text);
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

namespace {

// In the child: its streams as the settings ask, every other descriptor of
// the pipes closed.
void setUpChildStreams(const ChildSettings& settings, const int in[2], const int out[2],
                       int errors) {
  dup2(in[0], STDIN_FILENO);
  if (settings.closedOutput) {
    close(STDOUT_FILENO);
  } else {
    dup2(out[1], STDOUT_FILENO);
  }
  if (settings.closedErrors) {
    close(STDERR_FILENO);
  } else {
    dup2(errors, STDERR_FILENO);
  }
  // The child must not keep in[1]: holding a write end of its own input, it would never see that
  // input end.
  close(errors);
  close(in[0]);
  close(in[1]);
  close(out[0]);
  close(out[1]);
}

// In the child: its limits and its user; the exit status says which failed.
// Ctrl-C, a hang-up and a kill reach it as a console's do, whatever this
// process was started with (a shell's background job ignores SIGINT).
void setUpChildLimits(const ChildSettings& settings) {
  // An ignored signal stays ignored across exec, so the defaults are restored here; the same rule
  // carries the ignored SIGXFSZ below into the program. Exit status 124 means a limit failed, 125
  // the change of user.
  for (const int ending : {SIGINT, SIGHUP, SIGTERM}) signal(ending, SIG_DFL);
  if (settings.fileSizeLimit != 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{settings.fileSizeLimit, settings.fileSizeLimit};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(124);
  }
  if (settings.addressSpaceLimit != 0) {
    const rlimit limit{settings.addressSpaceLimit, settings.addressSpaceLimit};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(124);
  }
  const uid_t asUser = settings.asUser;
  // The group goes first: once setuid has given up root, setgid would be refused. The limits above
  // are likewise set while the caller's rights still hold.
  if (asUser != static_cast<uid_t>(-1) && (setgid(asUser) != 0 || setuid(asUser) != 0)) {
    _exit(125);
  }
}

[[noreturn]] void execInChild(const std::filesystem::path& folder,
                              const std::vector<std::string>& command, bool own) {
  if (chdir(folder.c_str()) != 0) _exit(126);
  if (own) {
    for (const std::string& setting : programUnderTest().environment) {
      // putenv keeps the pointer rather than a copy; the strings belong to the static settings, so
      // they last until exec.
      putenv(const_cast<char*>(setting.c_str()));
    }
  }
  std::vector<char*> argv;
  for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  // execv does not search PATH, and chdir has already happened, so a relative program path is
  // looked up from the test's folder.
  execv(argv[0], argv.data());
  _exit(127);
}

}  // namespace

RunningProgram startProgram(const std::filesystem::path& folder, const ChildSettings& settings) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) std::abort();
  RunningProgram program;
  // A file, not a pipe: a launcher's long-lived helper may inherit it.
  char errorsPath[] = "/tmp/map2leveldata-stderr-XXXXXX";
  program.errors = mkstemp(errorsPath);
  if (program.errors < 0) std::abort();
  unlink(errorsPath);
  std::vector<std::string> command =
      settings.command.empty() ? programUnderTest().command : settings.command;
  command.insert(command.end(), settings.arguments.begin(), settings.arguments.end());
  program.pid = fork();
  if (program.pid == 0) {
    setUpChildStreams(settings, in, out, program.errors);
    setUpChildLimits(settings);
    execInChild(folder, command, settings.command.empty());
  }
  // While this process held a write end, reading the output would never reach its end.
  close(out[1]);
  program.input = in[1];
  // With this read end open, writing to a program that has already gone raises no SIGPIPE.
  program.inputReadEnd = in[0];
  program.output = out[0];
  // drain reads until EAGAIN, so without this flag it would block on a quiet program.
  fcntl(program.output, F_SETFL, fcntl(program.output, F_GETFL) | O_NONBLOCK);
  return program;
}

void sendInput(RunningProgram& program, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = write(program.input, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Setting -1 makes repeated calls harmless; runProgram relies on that, as unreadInput and
// closeProgram close the input again.
void closeInput(RunningProgram& program) {
  if (program.input >= 0) close(program.input);
  program.input = -1;
}

// The marker must be the last thing printed: "> " matches "Done\n> " but not "> Done". The size
// check keeps the subtraction from wrapping on a short console.
bool readConsoleUntil(RunningProgram& program, std::string_view marker,
                      std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  auto arrived = [&] {
    return program.console.size() >= marker.size() &&
           program.console.compare(program.console.size() - marker.size(), marker.size(), marker) ==
               0;
  };
  while (!arrived() && !program.exited && Clock::now() < deadline) {
    pump(program, std::chrono::milliseconds(50));
  }
  return arrived();
}

// Avoids pump, which would take everything available. `count` is a total that includes text
// already held: with 10 bytes held and a count of 100, at most 90 are read. The rest stays in the
// pipe, and an exit is not recorded here.
void readConsoleBytes(RunningProgram& program, std::size_t count,
                      std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  char buffer[4096];
  while (program.console.size() < count && Clock::now() < deadline) {
    pollfd fd{program.output, POLLIN, 0};
    if (poll(&fd, 1, 50) <= 0) continue;
    const std::size_t want = std::min(sizeof buffer, count - program.console.size());
    const ssize_t n = read(program.output, buffer, want);
    if (n == 0) return;
    if (n > 0) program.console.append(buffer, static_cast<std::size_t>(n));
  }
}

void closeConsole(RunningProgram& program) {
  if (program.output >= 0) close(program.output);
  program.output = -1;
}

// The `exited` check keeps the signal from reaching an unrelated process that has since got the
// pid.
void killProgram(RunningProgram& program) {
  if (program.exited) return;
  kill(program.pid, SIGKILL);
  reap(program, 0);
}

bool waitForExit(RunningProgram& program, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!program.exited && Clock::now() < deadline) pump(program, std::chrono::milliseconds(50));
  if (!program.exited) {
    killProgram(program);
    return false;
  }
  return true;
}

// Returns early if the program exits, and otherwise leaves it running.
bool stillRunningAfter(RunningProgram& program, std::chrono::milliseconds grace) {
  const auto deadline = Clock::now() + grace;
  while (!program.exited && Clock::now() < deadline) pump(program, std::chrono::milliseconds(20));
  return !program.exited;
}

std::string unreadInput(RunningProgram& program) {
  closeInput(program);
  std::string rest;
  // The flag belongs to the open pipe end, which the program's standard input shares, so setting
  // it earlier would change how a live program reads. Reading also empties the pipe: a second call
  // returns nothing.
  fcntl(program.inputReadEnd, F_SETFL, fcntl(program.inputReadEnd, F_GETFL) | O_NONBLOCK);
  char buffer[4096];
  ssize_t n;
  while ((n = read(program.inputReadEnd, buffer, sizeof buffer)) > 0)
    rest.append(buffer, static_cast<std::size_t>(n));
  return rest;
}

std::string errorOutput(RunningProgram& program) {
  std::string text;
  char buffer[4096];
  ssize_t n;
  // The child's writes moved the offset, which both processes share, so reading must start by
  // rewinding.
  lseek(program.errors, 0, SEEK_SET);
  while ((n = read(program.errors, buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<std::size_t>(n));
  return text;
}

void closeProgram(RunningProgram& program) {
  // The test for a positive pid matters: kill with -1 would signal every process the user may
  // signal.
  if (program.pid > 0) killProgram(program);
  closeInput(program);
  for (int* fd : {&program.inputReadEnd, &program.output, &program.errors}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

FinishedRun runProgram(const std::filesystem::path& folder, std::string_view input,
                       const ChildSettings& settings, std::chrono::milliseconds limit) {
  RunningProgram program = startProgram(folder, settings);
  sendInput(program, input);
  // Our read end keeps whatever the program leaves unread in the pipe.
  closeInput(program);
  FinishedRun run;
  // The leftovers are gathered only after this, when the program can no longer read or write, and
  // before closeProgram drops the descriptors. On a timeout `exited` is false, though the killed
  // program still has an exit status.
  run.exited = waitForExit(program, limit);
  run.unreadInput = unreadInput(program);
  run.errorOutput = errorOutput(program);
  run.console = program.console;
  run.exitStatus = program.exitStatus;
  closeProgram(program);
  return run;
}

}  // namespace testing_support
