// The fixture of the end-to-end suites: a scratch folder to stage layers in,
// runs of the program under test there, and the expectations they share.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/program_runner.h"
#include "kit/run_properties.h"
#include "kit/worked_example.h"
#include "support/partial_names.h"
#include "support/scratch_folder.h"

namespace testing_support {

namespace fs = std::filesystem;

// Programs built with a sanitizer take memory of their own, so a bound on
// peak memory says nothing of them.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// The line a run prints when its leveldata.txt could not take its place.
inline std::string unwritableLine(const std::string& what) {
  return "Couldn't write leveldata.txt! " + what + ". Any older leveldata.txt is kept as it was.\n";
}

class EndToEnd : public ::testing::Test {
 public:
  fs::path path() const { return scratch_.path; }
  fs::path level() const { return scratch_ / "leveldata.txt"; }
  std::string levelText() const { return readFile(level()); }
  void stage(const MemoryFolder& folder) const { writeFolder(scratch_.path, folder); }
  // Every run, whatever its end, prints nothing on standard error.
  FinishedRun run(std::string_view input = "x\n") const {
    FinishedRun r = runProgram(scratch_.path, input, child_, limit_);
    EXPECT_EQ(r.errorOutput, "");
    return r;
  }

  // A run that ended before the level file: old file kept, no prompt, nothing read.
  void expectEndedEarly(const std::string& message) const {
    const std::string old = "old level\r\nkept\r\n";
    writeFile(level(), old);
    const FinishedRun r = run("word\n");
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.console, onConsole(message));
    EXPECT_EQ(levelText(), old);
    EXPECT_EQ(r.unreadInput, "word\n");
  }

  // Root reads and writes any file, so a test that needs permissions to
  // count runs the program as user nobody. False when that cannot be done.
  bool withoutRootRights() {
    if (geteuid() != 0) return true;
    if (programUnderTest().launched) return false;  // Wine's prefix belongs to root
    child_.asUser = kNobody;
    fs::permissions(scratch_.path, fs::perms::all, fs::perm_options::add);
    return true;
  }
  static constexpr uid_t kNobody = 65534;

  ScratchFolder scratch_;
  ChildSettings child_;
  // How long a run may take before it counts as hung: far more than any
  // run takes, even on a loaded machine.
  std::chrono::milliseconds limit_ = std::chrono::seconds(60);
};

// strace records a run's system calls. It must be here in CI.
inline bool straceIsHere() {
  if (std::system("command -v strace >/dev/null 2>&1") == 0) return true;
  if (std::getenv("CI") != nullptr) ADD_FAILURE() << "CI must install strace";
  return false;
}

// `child` run under strace, its log in `log`, with `options` (-e ...) of its own.
inline ChildSettings underStrace(const fs::path& log, ChildSettings child,
                                 const std::vector<std::string>& options) {
  // LeakSanitizer does not run under ptrace; these runs check system calls.
  child.command = {"/usr/bin/env", "ASAN_OPTIONS=detect_leaks=0", "strace", "-f", "-qq", "-o",
                   log.string()};
  child.command.insert(child.command.end(), options.begin(), options.end());
  child.command.insert(child.command.end(), programUnderTest().command.begin(),
                       programUnderTest().command.end());
  return child;
}

// `child` run under strace, which writes the calls that make, flush and
// rename files to `log`.
inline ChildSettings tracedBy(const fs::path& log, ChildSettings child) {
  return underStrace(log, std::move(child),
                     {"-e", "trace=openat,open,fsync,fdatasync,rename,renameat,renameat2"});
}

// `child` run under strace with every flush to the device made to wait
// `delay` first, as a slow USB stick makes it.
inline ChildSettings withSlowFlush(const fs::path& log, ChildSettings child,
                                   std::chrono::milliseconds delay) {
  return underStrace(
      log, std::move(child),
      {"-e", "trace=fsync,fdatasync", "-e",
       "inject=fsync,fdatasync:delay_enter=" + std::to_string(delay.count() * 1000)});
}

// The order of the calls that matter in an strace log: the new file made
// exclusively, its data flushed to the device, and only then renamed into
// place. Returns what is wrong, or nothing.
inline std::string flushBeforeRenameViolation(const std::string& log,
                                              const std::string& destination) {
  std::istringstream lines(log);
  std::string line, descriptor, partial;
  bool flushed = false;
  while (std::getline(lines, line)) {
    const std::size_t open = line.find("openat(");
    if (partial.empty() && open != std::string::npos &&
        line.find(".partial\"") != std::string::npos) {
      if (line.find("O_EXCL") == std::string::npos) return "made without O_EXCL: " + line;
      const std::size_t quote = line.find('"', open);
      partial = line.substr(quote + 1, line.find('"', quote + 1) - quote - 1);
      descriptor = line.substr(line.rfind("= ") + 2);
      continue;
    }
    if (!partial.empty() && line.find("fsync(" + descriptor + ")") != std::string::npos) {
      if (line.find("= 0") == std::string::npos) return "fsync failed: " + line;
      flushed = true;
      continue;
    }
    if (!partial.empty() && line.find("rename") != std::string::npos &&
        line.find('"' + partial + '"') != std::string::npos) {
      if (line.find('"' + destination + '"') == std::string::npos) {
        return "renamed elsewhere: " + line;
      }
      return flushed ? "" : "renamed before fsync: " + line;
    }
  }
  return partial.empty() ? "no partial file made" : "never renamed";
}

// Runs the headless browser on `page` at `fragment` with `what` ("--dump-dom",
// "--screenshot=..."), its profile in `profile`; returns its standard output.
inline std::string browsePage(const fs::path& profile, const fs::path& page,
                              const std::vector<std::string>& what,
                              const std::string& fragment = "") {
  ChildSettings browser;
  browser.command = {programUnderTest().browser,
                     "--headless",
                     "--no-sandbox",
                     "--disable-gpu",
                     "--disable-quic",
                     "--no-first-run",
                     "--disable-background-networking",
                     "--disable-component-update",
                     "--disable-sync",
                     "--user-data-dir=" + profile.string(),
                     "--window-size=1200,1000",
                     "--hide-scrollbars"};
  browser.arguments = what;
  browser.arguments.push_back("file://" + page.string() + fragment);
  const FinishedRun r = runProgram(page.parent_path(), "", browser);
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.exitStatus, 0) << r.errorOutput;
  return r.console;
}

// The text between `before` and the next `until` after it, from `from` on;
// empty when `before` is not there.
inline std::string between(const std::string& dom, const std::string& before, char until,
                           std::size_t from = 0) {
  const std::size_t start = dom.find(before, from);
  if (start == std::string::npos) return "";
  const std::size_t begin = start + before.size();
  return dom.substr(begin, dom.find(until, begin) - begin);
}

// What is wrong, in an strace log of a run whose standard error was closed,
// with the descriptors it opened: the null device must take descriptor 2
// first thing, and no file opened after it may take 0, 1 or 2. Empty when
// all is well.
inline std::string standardStreamViolation(const std::string& log) {
  std::istringstream lines(log);
  bool reopened = false;
  for (std::string line; std::getline(lines, line);) {
    const std::size_t result = line.rfind("= ");
    if (line.find("openat(") == std::string::npos || result == std::string::npos) continue;
    const int descriptor = std::atoi(line.c_str() + result + 2);
    if (!reopened) {
      reopened = line.find("\"/dev/null\"") != std::string::npos && descriptor == 2;
      continue;
    }
    if (descriptor >= 0 && descriptor <= 2) return "a standard stream taken: " + line;
  }
  return reopened ? "" : "standard error was never reopened on the null device";
}

inline void expectCrLfOnly(const std::string& text) {
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  EXPECT_EQ(lineEndViolation(text), "");
}

}  // namespace testing_support
