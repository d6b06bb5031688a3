// The end-to-end fixture of leveldata-preview: a scratch folder, the test
// pattern converted into it, and runs of the program there.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/e2e_fixture.h"
#include "kit/memory_run.h"
#include "kit/pattern_expectations.h"
#include "level/level_file.h"
#include "page/page_writer.h"
#include "text/stream_bytes.h"

namespace testing_support {

class Preview : public EndToEnd {
 protected:
  // The test pattern converted, as leveldata.txt in the scratch folder.
  void stagePatternLevel() const {
    const MemoryRun run = runInMemory(patternFolder(), "x\n");
    ASSERT_EQ(run.end, RunEnd::Completed);
    writeFile(level(), run.level);
  }
  FinishedRun preview(std::vector<std::string> arguments, std::string_view input = "") {
    child_.arguments = std::move(arguments);
    return runProgram(scratch_.path, input, child_);
  }
  fs::path page() const { return scratch_ / "leveldata.html"; }
  // The pattern's page, made once, for the size of the page itself.
  static fs::path patternPage() {
    static ScratchFolder folder;
    static const fs::path made = [] {
      std::istringstream in(runInMemory(patternFolder(), "x\n").level);
      LevelFile level;
      LevelReadError error;
      readLevelFile(streamSource(in), level, error);
      std::ofstream out(folder / "pattern.html", std::ios::binary);
      writePreviewPage(level, preparePreviewPage(level, {"pattern.txt", "pattern.png", ""}),
                       streamSink(&out));
      return folder / "pattern.html";
    }();
    return made;
  }
  std::vector<std::string> names() const { return scratch_.names(); }
};

}  // namespace testing_support
