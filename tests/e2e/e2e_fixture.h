// The fixture of the end-to-end suites: a scratch folder to stage layers in,
// runs of the program under test there, and the expectations they share.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "e2e/program_runner.h"
#include "kit/run_properties.h"
#include "kit/worked_example.h"
#include "support/scratch_folder.h"

namespace testing_support {

namespace fs = std::filesystem;

// A new file's name is its destination's, then eight hex digits of its own
// and ".partial"; the digits differ from run to run, so expectations write
// them as XXXXXXXX.
inline std::string maskPartialNames(std::string text) {
  const std::string suffix = ".partial";
  for (std::size_t at = text.find(suffix); at != std::string::npos;
       at = text.find(suffix, at + 1)) {
    if (at < 9 || text[at - 9] != '.') continue;
    bool hex = true;
    for (std::size_t i = at - 8; i < at; ++i) {
      hex = hex && std::isxdigit(static_cast<unsigned char>(text[i])) && !std::isupper(text[i]);
    }
    if (hex) text.replace(at - 8, 8, "XXXXXXXX");
  }
  return text;
}

inline bool isPartialName(const std::string& name, const std::string& destination) {
  return name.size() == destination.size() + 17 &&
         name.substr(0, destination.size()) == destination &&
         maskPartialNames(name) == destination + ".XXXXXXXX.partial";
}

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
    FinishedRun r = runProgram(scratch_.path, input, child_);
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
};

inline void expectCrLfOnly(const std::string& text) {
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  EXPECT_EQ(lineEndViolation(text), "");
}

}  // namespace testing_support
