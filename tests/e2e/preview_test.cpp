// leveldata-preview, run as a map maker runs it: on the converted test pattern
// and on files that are no level files; its arguments, its files and its
// messages. Its page in a browser is preview_page_test.cpp's.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <tuple>

#include "e2e/e2e_fixture.h"
#include "e2e/preview_fixture.h"
#include "kit/crafted_level.h"
#include "kit/pattern_expectations.h"
#include "kit/solid_rock_map.h"
#include "level/level_file.h"
#include "page/page_writer.h"
#include "support/page_cells.h"
#include "support/png_pixels.h"
#include "support/program_texts.h"

namespace {

using namespace testing_support;

// An older page of the tool's: its first lines as the tool writes them.
const std::string kOldPage =
    "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<meta "
    "name=\"generator\" content=\"map2leveldata\">\n<p>an older page</p>";

TEST_F(Preview, WritesThePageBesideTheLevelFile) {
  stagePatternLevel();
  const FinishedRun r = preview({"leveldata.txt"});
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.console, onConsole("Wrote leveldata.html (16 rows of tiles, 0 warnings).\n"));
  EXPECT_EQ(r.errorOutput, "");
  const std::string html = readFile(page());
  EXPECT_EQ(html.substr(0, 15), "<!DOCTYPE html>");
  DecodedPage decoded;
  std::string error;
  ASSERT_TRUE(decodePage(html, decoded, error)) << error;
  EXPECT_EQ(decoded.data["file"].text, "leveldata.txt");
  EXPECT_EQ(decoded.data["heading"].text,
            scratch_.path.filename().string() + " \xe2\x80\x94 leveldata.txt");
  EXPECT_EQ(decoded.data["picture"].text, scratch_.path.filename().string() + ".png");
  EXPECT_EQ(decoded.data["rowcount"].number, 16);
  EXPECT_EQ(decoded.data["colcount"].number, 16);
  // Self-contained: nothing is fetched from anywhere.
  EXPECT_EQ(html.find("http"), std::string::npos);
  EXPECT_EQ(html.find(" src="), std::string::npos);
  EXPECT_EQ(names(), (std::vector<std::string>{"leveldata.html", "leveldata.txt"}));
}

// A level file that comes through a pipe, as /dev/stdin or a FIFO named on
// the command line: read whole, drawn as the same file on disk is, under
// the name the system gives it.
TEST_F(Preview, ALevelFileFromAPipeIsDrawnAsFromTheDisk) {
  if (programUnderTest().launched) GTEST_SKIP() << "/dev/stdin is no name on Windows";
  stagePatternLevel();
  ASSERT_EQ(preview({"leveldata.txt", "-o", "disk.html"}).exitStatus, 0);
  DecodedPage disk, piped;
  std::string error;
  ASSERT_TRUE(decodePage(readFile(scratch_ / "disk.html"), disk, error)) << error;
  const FinishedRun r = preview({"/dev/stdin", "-o", "piped.html"}, readFile(level()));
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.console, onConsole("Wrote piped.html (16 rows of tiles, 0 warnings).\n"));
  ASSERT_TRUE(decodePage(readFile(scratch_ / "piped.html"), piped, error)) << error;
  EXPECT_EQ(piped.data["file"].text, "stdin");
  EXPECT_EQ(piped.data["rowcount"].number, 16);
  EXPECT_TRUE(piped.rows == disk.rows) << "the piped level's cells are not the file's";
  EXPECT_EQ(names(), (std::vector<std::string>{"disk.html", "leveldata.txt", "piped.html"}));
}

TEST_F(Preview, APageNamedWithDashOReplacesAnOlderOne) {
  stagePatternLevel();
  writeFile(scratch_ / "view.html", kOldPage);
  const FinishedRun r = preview({"-o", "view.html", "leveldata.txt"});
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(readFile(scratch_ / "view.html").substr(0, 15), "<!DOCTYPE html>");
  EXPECT_EQ(names(), (std::vector<std::string>{"leveldata.txt", "view.html"}));
}

TEST_F(Preview, WithNoArgumentItDrawsLeveldataTxtAndWaitsLikeTheConverter) {
  stagePatternLevel();
  RunningProgram program = startProgram(scratch_.path, child_);
  const std::string expected =
      onConsole("Wrote leveldata.html (16 rows of tiles, 0 warnings).\n" + kPrompt);
  ASSERT_TRUE(readConsoleUntil(program, expected));
  EXPECT_TRUE(stillRunningAfter(program, std::chrono::milliseconds(300)));
  sendInput(program, "\n\nq\n");
  ASSERT_TRUE(waitForExit(program));
  EXPECT_EQ(program.exitStatus, 0);
  EXPECT_EQ(program.console, expected);
  EXPECT_TRUE(fs::exists(page()));
  closeProgram(program);
}

// A double-click in a folder without leveldata.txt: the error, then the
// prompt, and the window stays until a word comes.
TEST_F(Preview, WithNoArgumentAFailureAlsoWaits) {
  RunningProgram program = startProgram(scratch_.path, child_);
  ASSERT_TRUE(readConsoleUntil(program, onConsole(kPrompt)));
  EXPECT_TRUE(stillRunningAfter(program, std::chrono::milliseconds(300)));
  sendInput(program, "q\n");
  ASSERT_TRUE(waitForExit(program));
  EXPECT_EQ(program.exitStatus, 1);
  EXPECT_EQ(errorOutput(program),
            onConsole("Couldn't read leveldata.txt: there is no such file, or it cannot be "
                      "opened.\n"));
  EXPECT_EQ(program.console, onConsole(kPrompt));
  closeProgram(program);
  EXPECT_EQ(names(), std::vector<std::string>{});
}

TEST_F(Preview, HelpAndVersion) {
  FinishedRun r = preview({"--help"});
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.console, onConsole(kPreviewUsage));
  r = preview({"--version"});
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.console, onConsole("leveldata-preview " MAP2LEVELDATA_VERSION "\n"));
  r = preview({"--colour"});
  EXPECT_EQ(r.exitStatus, 2);  // bad usage, as for map2leveldata
  EXPECT_EQ(r.errorOutput,
            onConsole("leveldata-preview: unknown option --colour\n" + kPreviewUsage));
}

// Dropping a file onto the program passes its whole path: the page goes
// beside that file, wherever the program runs.
TEST_F(Preview, ADroppedFileGetsItsPageBesideIt) {
  fs::create_directory(scratch_ / "map");
  const MemoryRun run = runInMemory(patternFolder(), "x\n");
  writeFile(scratch_ / "map" / "leveldata.txt", run.level);
  std::string dropped = (scratch_ / "map" / "leveldata.txt").string();
  if (programUnderTest().launched) {  // as Windows passes it: Wine's Z: drive is the root
    std::replace(dropped.begin(), dropped.end(), '/', '\\');
    dropped = "Z:" + dropped;
  }
  const FinishedRun r = preview({dropped});
  EXPECT_EQ(r.exitStatus, 0) << r.errorOutput;
  EXPECT_TRUE(fs::exists(scratch_ / "map" / "leveldata.html"));
  EXPECT_EQ(names(), std::vector<std::string>{"map"});
}

// A drop deep in a user's folders: the line goes on where 120 columns end,
// indented, and reads whole again with its break as a blank.
TEST_F(Preview, ADropsLineFitsTheWindow) {
  const fs::path deep = scratch_ / std::string(60, 'm') / "Campaign folder";
  fs::create_directories(deep);
  writeFile(deep / "leveldata.txt", runInMemory(patternFolder(), "x\n").level);
  std::string dropped = (deep / "leveldata.txt").string();
  if (programUnderTest().launched) {
    std::replace(dropped.begin(), dropped.end(), '/', '\\');
    dropped = "Z:" + dropped;
  }
  const FinishedRun r = preview({dropped});
  EXPECT_EQ(r.exitStatus, 0) << r.errorOutput;
  const std::string page = dropped.substr(0, dropped.size() - 3) + "html";
  const std::string line = "Wrote " + page + " (16 rows of tiles, 0 warnings).";
  ASSERT_GT(line.size(), 120u);
  // The last blank within 120 columns, after the path's own blank if it fits.
  const std::size_t at = line.rfind(' ', 120);
  EXPECT_EQ(r.console, onConsole(line.substr(0, at) + "\n  " + line.substr(at + 1) + "\n"));
}

// A path outside every code page, as Explorer passes it when a file is
// dropped, and a page named in Japanese: both arrive whole, and the page
// shows the file's own name.
TEST_F(Preview, UnicodePathsArriveWhole) {
  const std::string folder = "Niveau_\xc3\xa9t\xc3\xa9_\xc3\xbc_\xe6\x97\xa5\xe6\x9c\xac";
  const std::string levelName = "niveau_\xc3\xa9.txt";
  const std::string pageName = "\xe3\x83\x9a\xe3\x83\xbc\xe3\x82\xb8.html";
  fs::create_directory(scratch_ / folder);
  writeFile(scratch_ / folder / levelName, runInMemory(patternFolder(), "x\n").level);
  std::string dropped = (scratch_ / folder / levelName).string();
  if (programUnderTest().launched) {  // as Windows passes it: Wine's Z: drive is the root
    std::replace(dropped.begin(), dropped.end(), '/', '\\');
    dropped = "Z:" + dropped;
  }
  const FinishedRun r = preview({dropped, "-o", pageName});
  EXPECT_EQ(r.exitStatus, 0) << r.errorOutput;
  EXPECT_EQ(r.console, onConsole("Wrote " + pageName + " (16 rows of tiles, 0 warnings).\n"));
  EXPECT_NE(readFile(scratch_ / pageName).find("{\"file\":\"" + levelName + "\","),
            std::string::npos);
  EXPECT_EQ(names(), (std::vector<std::string>{folder, pageName}));
}

// Notepad saves a byte order mark; the file still reads, with a warning.
TEST_F(Preview, AByteOrderMarkIsReadPastWithAWarning) {
  writeFile(level(), "\xef\xbb\xbf" + runInMemory(patternFolder(), "x\n").level);
  const FinishedRun r = preview({"leveldata.txt"});
  EXPECT_EQ(r.exitStatus, 0) << r.errorOutput;
  EXPECT_EQ(r.console, onConsole("Wrote leveldata.html (16 rows of tiles, 1 warning).\n"));
  EXPECT_NE(readFile(page()).find("\"the file starts with a UTF-8 byte order mark, as Notepad "
                                  "saves one: it was passed over, and the picture is as without "
                                  "it\""),
            std::string::npos);
}

// A shape the converter really writes is drawn, with its warning on the page.
TEST_F(Preview, AShapeThatDisagreesWithItsCountsIsDrawnWithAWarning) {
  writeFile(level(), std::string("info{\r\nrowcount:1\r\ncolcount:2\r\n}\r\n"
                                 "tiles{\r\n38,1,\r\n38,38,\r\n}\r\n"));
  const FinishedRun r = preview({"leveldata.txt"});
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.console, onConsole("Wrote leveldata.html (2 rows of tiles, 5 warnings).\n"));
  const std::string html = readFile(page());
  EXPECT_NE(html.find("\"tiles: 2 rows, where rowcount says 1; the picture shows the tiles there "
                      "are\""),
            std::string::npos);
  EXPECT_NE(html.find("\"there is no resources section: the picture shows no crystals or ore\""),
            std::string::npos);
}

// Files that are no level files, and files that are not there: status 1, one
// message, no page, and an older page left as it was.
struct BadFile {
  const char* name;
  std::string content;  // written as leveldata.txt, unless `folder`
  bool folder;          // a folder named leveldata.txt instead
  bool missing;         // no leveldata.txt at all
  std::string message;
};

void PrintTo(const BadFile& row, std::ostream* out) {
  *out << row.name;
}

const std::string kNoPage = " No page was written.\n";
const std::string kCannotRead =
    "Couldn't read leveldata.txt: there is no such file, or it cannot be opened.\n";

const BadFile kBadFiles[] = {
    {"Empty", "", false, false,
     "leveldata.txt: line 1: expected a level file, found an empty file." + kNoPage},
    {"Binary", std::string("\x89PNG\r\n\x1a\n", 8), false, false,
     "leveldata.txt: line 1: expected text, found byte 0x89." + kNoPage},
    {"NoTiles", "info{\r\nrowcount:8\r\n}\r\n", false, false,
     "leveldata.txt: line 4: expected a \"tiles{\" section, found none in the file." + kNoPage},
    {"Unclosed", "tiles{\r\n38,38,\r\n", false, false,
     "leveldata.txt: line 3: expected \"}\" closing the tiles section of line 1, found the end of "
     "the file." +
         kNoPage},
    {"NotANumber", "tiles{\r\n38,rock,\r\n}\r\n", false, false,
     "leveldata.txt: line 2: expected a number from -2147483648 to 2147483647, found \"rock\"." +
         kNoPage},
    {"Missing", "", false, true, kCannotRead},
    {"AFolder", "", true, false, kCannotRead},
};

class PreviewOfABadFile : public Preview, public ::testing::WithParamInterface<BadFile> {};

TEST_P(PreviewOfABadFile, FailsCleanlyAndKeepsTheOlderPage) {
  const BadFile& row = GetParam();
  if (row.folder) {
    fs::create_directory(level());
  } else if (!row.missing) {
    writeFile(level(), row.content);
  }
  writeFile(page(), kOldPage);
  const FinishedRun r = preview({"leveldata.txt"});
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(r.errorOutput, onConsole(row.message));
  EXPECT_EQ(r.console, "");
  EXPECT_EQ(readFile(page()), kOldPage);
  std::vector<std::string> expected = {"leveldata.html"};
  if (!row.missing) expected.push_back("leveldata.txt");
  EXPECT_EQ(names(), expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, PreviewOfABadFile, ::testing::ValuesIn(kBadFiles),
                         [](const ::testing::TestParamInfo<BadFile>& param) {
                           return param.param.name;
                         });

// Files that the preview must read and leave as they were, and what it
// leaves besides, whatever they are named or hold.
struct Leaves {
  const char* name;
  std::string (*content)();  // written as `input`
  std::string input;
  std::vector<std::string> arguments;
  std::string page;  // the page it must write
  bool plantLink;    // leveldata.html.partial links to someone's file
  bool traced;       // run under strace, which checks the flush before the rename
  bool bounded;      // check peak memory and the page's size against the input's
};

void PrintTo(const Leaves& row, std::ostream* out) {
  *out << row.name;
}

std::string patternLevelText() {
  return runInMemory(patternFolder(), "x\n").level;
}

// Three crafted files of a few MB each, shaped to make memory or the page
// grow faster than the file: many list lines; one long row over many short
// ones; an unknown section of one-character lines.
std::string manyListLines() {
  std::string text = "tiles{\n1,\n}\nlandslidefrequency{\n";
  for (int i = 0; i < 400000; ++i) text += "20:1,1/\n";
  return text + "}\n";
}
std::string longRowOverShortRows() {
  const int n = 600000;
  std::string text = "tiles{\n";
  for (int i = 0; i < n; ++i) text += "1,";
  text += "\n";
  for (int i = 1; i < n; ++i) text += "1,\n";
  return text + "}\n";
}
std::string anUnknownSectionOfShortLines() {
  std::string text = "tiles{\n1,\n}\nmystery{\n";
  for (int i = 0; i < 1500000; ++i) text += "a\n";
  return text + "}\n";
}

const Leaves kLeaves[] = {
    {"AnInputNamedLikeAPartialFile",
     patternLevelText,
     "mymap.partial",
     {"mymap.partial", "-o", "mymap"},
     "mymap",
     false,
     false,
     false},
    {"AnInputNamedLikeThePagesPartialFile",
     patternLevelText,
     "leveldata.txt.partial",
     {"leveldata.txt.partial", "-o", "leveldata.txt"},
     "leveldata.txt",
     false,
     false,
     false},
    {"APlantedPartialLink",
     patternLevelText,
     "leveldata.txt",
     {"leveldata.txt"},
     "leveldata.html",
     true,
     false,
     false},
    {"ThePageReachesTheDiskBeforeTheRename",
     patternLevelText,
     "leveldata.txt",
     {"leveldata.txt"},
     "leveldata.html",
     false,
     true,
     false},
    {"ManyListLines", manyListLines, "lists.txt", {"lists.txt"}, "lists.html", false, false, true},
    {"ALongRowOverShortRows",
     longRowOverShortRows,
     "rows.txt",
     {"rows.txt"},
     "rows.html",
     false,
     false,
     true},
    {"AnUnknownSectionOfShortLines",
     anUnknownSectionOfShortLines,
     "unknown.txt",
     {"unknown.txt"},
     "unknown.html",
     false,
     false,
     true},
};

class PreviewLeaves : public Preview, public ::testing::WithParamInterface<Leaves> {
 protected:
  // A run whose memory and page a bounded row holds within their bounds.
  void runWithinBounds(const Leaves& row, const std::string& content) {
    RunningProgram program = startProgram(scratch_.path, [&] {
      ChildSettings settings = child_;
      settings.arguments = row.arguments;
      return settings;
    }());
    closeInput(program);
    ASSERT_TRUE(waitForExit(program));
    EXPECT_EQ(program.exitStatus, 0) << errorOutput(program);
    const auto inputBytes = static_cast<long>(content.size());
    if (row.bounded && !kSanitized && !programUnderTest().launched) {
      EXPECT_LE(program.peakMemoryKiB, (8 * inputBytes + (32 << 20)) / 1024);
    }
    if (row.bounded) {
      const auto page = static_cast<long>(fs::file_size(scratch_ / row.page));
      const auto pageItself = static_cast<long>(readFile(patternPage()).size());
      EXPECT_LE(page, 8 * inputBytes + pageItself + (64 << 10));
      std::cout << "[ figures  ] " << row.name << ": input " << inputBytes << " B, peak "
                << program.peakMemoryKiB << " KiB, page " << page << " B\n";
    }
    closeProgram(program);
  }
};

TEST_P(PreviewLeaves, ItsInputAndWritesOnlyItsPage) {
  const Leaves& row = GetParam();
  if (row.traced && programUnderTest().launched)
    GTEST_SKIP() << "strace sees Wine, not the program";
  const std::string content = row.content();
  writeFile(scratch_ / row.input, content);
  std::vector<std::string> expected = {row.input, row.page};
  if (row.plantLink) {
    ScratchFolder elsewhere;
    writeFile(elsewhere / "victim", std::string("someone's file"));
    fs::create_symlink(elsewhere / "victim", scratch_ / "leveldata.html.partial");
    expected.push_back("leveldata.html.partial");
    const FinishedRun r = preview(row.arguments);
    EXPECT_EQ(r.exitStatus, 0) << r.errorOutput;
    EXPECT_EQ(readFile(elsewhere / "victim"), "someone's file");
    EXPECT_TRUE(fs::is_symlink(scratch_ / "leveldata.html.partial"));
  } else if (row.traced) {
    if (!straceIsHere()) GTEST_SKIP() << "no strace here";
    ScratchFolder logs;
    child_.arguments = row.arguments;
    const FinishedRun r = runProgram(scratch_.path, "", tracedBy(logs / "strace.log", child_));
    EXPECT_EQ(r.exitStatus, 0) << r.errorOutput;
    const std::string log = readFile(logs / "strace.log");
    EXPECT_EQ(flushBeforeRenameViolation(log, row.page), "") << log;
  } else {
    runWithinBounds(row, content);
  }
  EXPECT_EQ(readFile(scratch_ / row.input), content);
  EXPECT_EQ(readFile(scratch_ / row.page).substr(0, 15), "<!DOCTYPE html>");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names(), expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, PreviewLeaves, ::testing::ValuesIn(kLeaves),
                         [](const ::testing::TestParamInfo<Leaves>& param) {
                           return param.param.name;
                         });

// A file too large for the memory there is: one message that says what was
// too large, status 1, and no page, never an abort.
TEST_F(Preview, AFileTooLargeForMemoryIsAMessageNotAnAbort) {
  if (kSanitized) GTEST_SKIP() << "a sanitizer reserves more address space than the limit";
  if (programUnderTest().launched) GTEST_SKIP() << "Wine needs more address space than the limit";
  // 100 MB of one-digit tokens: 50 million cells, far past 96 MiB of memory.
  std::string row;
  for (int i = 0; i < 50000; ++i) row += "1,";
  row += "\n";
  std::string text = "tiles{\n";
  text.reserve(1000 * row.size() + 16);
  for (int i = 0; i < 1000; ++i) text += row;
  writeFile(level(), text + "}\n");
  writeFile(page(), kOldPage);
  child_.arguments = {"leveldata.txt"};
  child_.addressSpaceLimit = std::uint64_t{96} << 20;
  const FinishedRun r = runProgram(scratch_.path, "", child_);
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.exitStatus, 1);
  // Where the limit is met, reading or drawing, depends on how much the
  // system itself takes; either way the message says what was too large.
  EXPECT_TRUE(r.errorOutput ==
                  "leveldata.txt is too large to read into this computer's memory. No page was "
                  "written.\n" ||
              r.errorOutput ==
                  "The page of leveldata.txt is too large to make in this computer's memory. No "
                  "page was written.\n")
      << r.errorOutput;
  EXPECT_EQ(readFile(page()), kOldPage);
  EXPECT_EQ(names(), (std::vector<std::string>{"leveldata.html", "leveldata.txt"}));
}

// Under Wine: the Windows build writes the very page the native build does.
TEST_F(Preview, ThePageIsByteForByteTheNativeBuildsOne) {
  if (programUnderTest().reference.empty()) GTEST_SKIP() << "no --reference build given";
  stagePatternLevel();
  ASSERT_EQ(preview({"leveldata.txt", "-o", "windows.html"}).exitStatus, 0);
  ChildSettings native;
  native.command = {programUnderTest().reference};
  native.arguments = {"leveldata.txt", "-o", "native.html"};
  ASSERT_EQ(runProgram(scratch_.path, "", native).exitStatus, 0);
  const std::string windows = readFile(scratch_ / "windows.html");
  EXPECT_GT(windows.size(), 10000u);
  EXPECT_TRUE(windows == readFile(scratch_ / "native.html"));
}

}  // namespace
