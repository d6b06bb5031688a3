/*
 * Runs the preview program in-process through runPreview, with string streams for its console and
 * real files in a scratch folder, and checks status, both outputs and the files left behind. Each
 * row of the case table goes through one parameterized test: the level files are written, the
 * row's setup is staged, the folder's names are listed, and the program runs. The list must be
 * taken between staging and the run, since the checks afterwards compare the folder with it and
 * then the staged files with what was put in them. Two plain tests cover the closing prompt of a
 * window of its own and the width of the usage text.
 */
#include "preview/preview_app.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>

#include "support/partial_names.h"
#include "support/program_texts.h"
#include "support/scratch_folder.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

// One row of one cell, which is why each success message in the table says "1 rows of tiles". It
// is also what the level files are compared with after a run.
const std::string kLevel = "tiles{\n1,\n}\n";

// How the scratch folder is set up before the run.
enum class Setup {
  // Adds nothing: the test itself writes level.txt and -level.txt for every row before staging.
  LevelOnly,
  // An empty folder named sub, given in one row as the level and in another as the page.
  LevelAndFolder,
  SymlinkToLevel,
  HardLinkToLevel,
  // mymap.partial holds the level, so the input's name is the page's name, mymap, plus ".partial".
  PartialNamedLevel,
  ReadOnlyPage,         // an older page.html, chmod 444
  LevelAndPartial,      // leveldata.txt, and a copy of it as leveldata.txt.partial
  FifoInPagesPlace,     // page.html is a FIFO
  HandWrittenPage,      // notes.html, a page of the user's own
  MarkInAComment,       // notes.html, the user's, the tool's mark only in a comment
  EarlierVersionsPage,  // page.html as a version before the mark wrote it
};

// Shares its first four lines with kEarlierPage and parts from it at the fifth, a title where that
// one has the viewport line. Recognising an older page by the shared opening alone would therefore
// overwrite this one.
const std::string kHandWritten =
    "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>My "
    "notes</title>\n";
// The mark stands here letter for letter, so a plain search of the text for it would take this
// page for the tool's own.
const std::string kMarkInAComment =
    "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<!-- <meta "
    "name=\"generator\" content=\"map2leveldata\"> -->\n<title>My notes</title>\n";
// The first lines of a page from before the mark, as those versions wrote them.
const std::string kEarlierPage =
    "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<meta "
    "name=\"viewport\" "
    "content=\"width=device-width, initial-scale=1\">\n<title>Level preview</title>\n<style>\n"
    "/* The look every page of the tool shares: its type and colours, a level's\n";

// The rows fill this by position, so a field added or moved here shifts the meaning of each row's
// values.
struct Case {
  const char* name;
  std::vector<std::string> arguments;  // "{dir}" stands for the scratch folder
  Setup setup;
  // 0 when a page is written or the help or version is printed, 1 when the level can't be read or
  // the page can't be written, 2 when the command line itself is wrong.
  int status;
  std::string out;      // "{dir}" as above; partial names masked
  std::string errors;   // likewise
  // A bare file name inside the scratch folder, without "{dir}".
  std::string written;  // the page that must exist afterwards, or empty
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Case's namespace. Without
// it a failing row would be shown as raw bytes instead of its name.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

const Case kCases[] = {
    {"Help", {"--help"}, Setup::LevelOnly, 0, kPreviewUsage, "", ""},
    {"HelpShort", {"-h"}, Setup::LevelOnly, 0, kPreviewUsage, "", ""},
    {"Version",
     {"--version"},
     Setup::LevelOnly,
     0,
     "leveldata-preview " MAP2LEVELDATA_VERSION "\n",
     "",
     ""},
    {"UnknownOption",
     {"--colour"},
     Setup::LevelOnly,
     2,
     "",
     "leveldata-preview: unknown option --colour\n" + kPreviewUsage,
     ""},
    {"UnknownOneLetterOption",
     {"-x"},
     Setup::LevelOnly,
     2,
     "",
     "leveldata-preview: unknown option -x\n" + kPreviewUsage,
     ""},
    {"DashOWithoutAPage",
     {"{dir}/level.txt", "-o"},
     Setup::LevelOnly,
     2,
     "",
     "leveldata-preview: -o needs the name of the page to write\n" + kPreviewUsage,
     ""},
    {"TwoLevelFiles",
     {"{dir}/level.txt", "{dir}/other.txt"},
     Setup::LevelOnly,
     2,
     "",
     "leveldata-preview: one level file at a time, not {dir}/other.txt as well\n" + kPreviewUsage,
     ""},
    {"AFileNamedLikeAnOption",
     {"--", "{dir}/-level.txt"},
     Setup::LevelOnly,
     0,
     "Wrote {dir}/-level.html (1 rows of tiles, 5 warnings).\n",
     "",
     "-level.html"},
    {"ThePageBesideTheLevel",
     {"{dir}/level.txt"},
     Setup::LevelOnly,
     0,
     "Wrote {dir}/level.html (1 rows of tiles, 5 warnings).\n",
     "",
     "level.html"},
    {"APageNamedWithDashO",
     {"-o", "{dir}/view.html", "{dir}/level.txt"},
     Setup::LevelOnly,
     0,
     "Wrote {dir}/view.html (1 rows of tiles, 5 warnings).\n",
     "",
     "view.html"},
    {"NoSuchLevel",
     {"{dir}/none.txt"},
     Setup::LevelOnly,
     1,
     "",
     "Couldn't read {dir}/none.txt: there is no such file, or it cannot be opened.\n",
     ""},
    {"ALevelThatIsAFolder",
     {"{dir}/sub"},
     Setup::LevelAndFolder,
     1,
     "",
     "Couldn't read {dir}/sub: there is no such file, or it cannot be opened.\n",
     ""},
    {"APageThatIsTheLevelByAnotherSpelling",
     {"{dir}/./level.txt", "-o", "{dir}/level.txt"},
     Setup::LevelOnly,
     1,
     "",
     "The page would take the place of {dir}/./level.txt; name another with -o.\n",
     ""},
    {"APageThatIsALinkToTheLevel",
     {"{dir}/level.txt", "-o", "{dir}/link.html"},
     Setup::SymlinkToLevel,
     1,
     "",
     "The page would take the place of {dir}/level.txt; name another with -o.\n",
     ""},
    {"APageThatIsAHardLinkOfTheLevel",
     {"{dir}/level.txt", "-o", "{dir}/hard.html"},
     Setup::HardLinkToLevel,
     1,
     "",
     "The page would take the place of {dir}/level.txt; name another with -o.\n",
     ""},
    {"APageThatIsAFolder",
     {"{dir}/level.txt", "-o", "{dir}/sub"},
     Setup::LevelAndFolder,
     1,
     "",
     "Couldn't write {dir}/sub: Putting {dir}/sub.XXXXXXXX.partial in place of {dir}/sub failed: "
     "Is a directory.\n",
     ""},
    {"APageInNoFolder",
     {"{dir}/level.txt", "-o", "{dir}/none/page.html"},
     Setup::LevelOnly,
     1,
     "",
     "Couldn't write {dir}/none/page.html: Making {dir}/none/page.html.XXXXXXXX.partial failed: No "
     "such file or directory.\n",
     ""},
    {"APageMarkedReadOnly",
     {"{dir}/level.txt", "-o", "{dir}/page.html"},
     Setup::ReadOnlyPage,
     1,
     "",
     "Couldn't write {dir}/page.html: it is marked read-only, so it was kept as it was.\n",
     ""},
    // A page replaces only a page: the level file named by -o is kept.
    {"ALevelFileNamedAsThePage",
     {"{dir}/leveldata.txt.partial", "-o", "{dir}/leveldata.txt"},
     Setup::LevelAndPartial,
     1,
     "",
     "Couldn't write {dir}/leveldata.txt: it is no page of this tool's (it does not open with the "
     "tool's mark, <meta name=\"generator\" content=\"map2leveldata\">), so it was kept as it "
     "was.\n",
     ""},
    {"AFifoNamedAsThePage",
     {"{dir}/level.txt", "-o", "{dir}/page.html"},
     Setup::FifoInPagesPlace,
     1,
     "",
     "Couldn't write {dir}/page.html: it is no page of this tool's (it does not open with the "
     "tool's mark, <meta name=\"generator\" content=\"map2leveldata\">), so it was kept as it "
     "was.\n",
     ""},
    // A page the user wrote is kept, even one that begins as every page does.
    {"AHandWrittenPageNamedAsThePage",
     {"{dir}/level.txt", "-o", "{dir}/notes.html"},
     Setup::HandWrittenPage,
     1,
     "",
     "Couldn't write {dir}/notes.html: it is no page of this tool's (it does not open with the "
     "tool's mark, <meta name=\"generator\" content=\"map2leveldata\">), so it was kept as it "
     "was.\n",
     ""},
    // ... and one that holds the mark only in a comment.
    {"APageThatOnlyMentionsTheMark",
     {"{dir}/level.txt", "-o", "{dir}/notes.html"},
     Setup::MarkInAComment,
     1,
     "",
     "Couldn't write {dir}/notes.html: it is no page of this tool's (it does not open with the "
     "tool's mark, <meta name=\"generator\" content=\"map2leveldata\">), so it was kept as it "
     "was.\n",
     ""},
    // A page of a version before the mark is the tool's own, and replaced.
    {"AnEarlierVersionsPage",
     {"{dir}/level.txt", "-o", "{dir}/page.html"},
     Setup::EarlierVersionsPage,
     0,
     "Wrote {dir}/page.html (1 rows of tiles, 5 warnings).\n",
     "",
     "page.html"},
    {"AnOptionWithControlCharacters",
     {"--\x1b]0;owned\x07"},
     Setup::LevelOnly,
     2,
     "",
     "leveldata-preview: unknown option --\\x1b]0;owned\\x07\n" + kPreviewUsage,
     ""},
    // A page's partial file is a name of its own, never its input.
    {"TheInputIsNamedLikeThePagesPartialFile",
     {"{dir}/mymap.partial", "-o", "{dir}/mymap"},
     Setup::PartialNamedLevel,
     0,
     "Wrote {dir}/mymap (1 rows of tiles, 5 warnings).\n",
     "",
     "mymap"},
};

// The files besides level.txt that a case starts with.
void stageSetup(const ScratchFolder& scratch, Setup setup) {
  // No default label, so a compiler that checks enum switches can point out a new Setup value that
  // has no case here.
  switch (setup) {
    case Setup::LevelOnly: break;
    case Setup::LevelAndFolder: fs::create_directory(scratch / "sub"); break;
    case Setup::SymlinkToLevel:
      fs::create_symlink(scratch / "level.txt", scratch / "link.html");
      break;
    case Setup::HardLinkToLevel:
      fs::create_hard_link(scratch / "level.txt", scratch / "hard.html");
      break;
    case Setup::PartialNamedLevel: writeFile(scratch / "mymap.partial", kLevel); break;
    case Setup::ReadOnlyPage:
      writeFile(scratch / "page.html", std::string("older page"));
      // The permissions call replaces the whole mode by default, so no write bit is left.
      fs::permissions(scratch / "page.html", fs::perms::owner_read | fs::perms::group_read);
      break;
    case Setup::LevelAndPartial:
      writeFile(scratch / "leveldata.txt", kLevel);
      writeFile(scratch / "leveldata.txt.partial", kLevel);
      break;
    case Setup::FifoInPagesPlace:
      // A fatal assertion returns from this function but not from its caller, which is why the
      // test asks HasFatalFailure() after staging.
      ASSERT_EQ(mkfifo((scratch / "page.html").c_str(), 0644), 0);
      break;
    case Setup::HandWrittenPage: writeFile(scratch / "notes.html", kHandWritten); break;
    case Setup::MarkInAComment: writeFile(scratch / "notes.html", kMarkInAComment); break;
    case Setup::EarlierVersionsPage: writeFile(scratch / "page.html", kEarlierPage); break;
  }
}

// Each of those files as it was, after the run.
void expectSetupKept(const ScratchFolder& scratch, Setup setup) {
  // A setup without a branch here has nothing more to compare: the links lead to level.txt, which
  // the test reads itself, and the earlier version's page is meant to be replaced.
  if (setup == Setup::PartialNamedLevel) {
    EXPECT_EQ(readFile(scratch / "mymap.partial"), kLevel);
  }
  if (setup == Setup::LevelAndPartial) {
    EXPECT_EQ(readFile(scratch / "leveldata.txt"), kLevel);
    EXPECT_EQ(readFile(scratch / "leveldata.txt.partial"), kLevel);
  }
  if (setup == Setup::HandWrittenPage) {
    EXPECT_EQ(readFile(scratch / "notes.html"), kHandWritten);
  }
  if (setup == Setup::MarkInAComment) {
    EXPECT_EQ(readFile(scratch / "notes.html"), kMarkInAComment);
  }
  if (setup == Setup::FifoInPagesPlace) {
    // Checks the type and does not read, since opening a FIFO that has no writer would block the
    // test.
    EXPECT_EQ(fs::status(scratch / "page.html").type(), fs::file_type::fifo);
  }
  if (setup == Setup::ReadOnlyPage) {
    EXPECT_EQ(readFile(scratch / "page.html"), "older page");
    // The mode is compared as well, because a run that loosened it and then gave up would leave
    // the contents equal.
    EXPECT_EQ(fs::status(scratch / "page.html").permissions(),
              fs::perms::owner_read | fs::perms::group_read);
  }
}

// GoogleTest builds a new fixture for each row, so no row sees files left by another.
class Arguments : public ::testing::TestWithParam<Case> {
 protected:
  ScratchFolder scratch_;
  std::string withDir(std::string text) const {
    const std::string dir = scratch_.path.string();
    // Each search starts again at the front, which ends only because the folder's own path holds
    // no "{dir}". The 5 is the length of that placeholder: with the folder at /tmp/s,
    // "{dir}/level.txt" becomes "/tmp/s/level.txt".
    for (std::size_t at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}"))
      text.replace(at, 5, dir);
    return text;
  }
};

// A drop onto the program, in a window of its own: a page written reads as
// done, a page not written as the failure it is.
TEST(PreviewDrop, AWindowOfItsOwnSaysDoneOnlyWhenThePageIsWritten) {
  ScratchFolder scratch;
  writeFile(scratch / "level.txt", kLevel);
  for (const bool written : {true, false}) {
    std::ostringstream out, errors;
    // The line end stands for the ENTER that the closing prompt asks for.
    std::istringstream input("\n");
    const fs::path level = scratch / (written ? "level.txt" : "missing.txt");
    runPreview({level}, out, errors, input, ConsoleSetting{true, false});
    const std::string said = out.str();
    const std::string_view end = written ? "\nDone. Press ENTER to close this window\n"
                                         : "Press ENTER to close this window\n";
    EXPECT_TRUE(said.ends_with(end)) << said;
    if (!written) {
      // The check above can't tell the two endings apart on a failure: "Done. Press ENTER to close
      // this window" also ends with "Press ENTER to close this window". This one rules out the
      // "Done.".
      EXPECT_FALSE(said.ends_with("Done. Press ENTER to close this window\n")) << said;
    }
  }
}

// The usage fits a console of 80 columns.
TEST(Usage, EveryLineFitsEightyColumns) {
  std::istringstream lines(kPreviewUsage);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

TEST_P(Arguments, GiveTheirStatusOutputAndFiles) {
  const Case& c = GetParam();
  writeFile(scratch_ / "level.txt", kLevel);
  writeFile(scratch_ / "-level.txt", kLevel);
  stageSetup(scratch_, c.setup);
  if (HasFatalFailure()) return;
  // Taken after staging, so the staged files count as there before and must still be there
  // afterwards.
  const std::vector<std::string> before = scratch_.names();
  std::vector<fs::path> arguments;
  for (const std::string& a : c.arguments) arguments.emplace_back(withDir(a));
  std::ostringstream out, errors;
  std::istringstream input("word\n");
  EXPECT_EQ(runPreview(arguments, out, errors, input), c.status);
  // Only the program's text is masked; the expected text already has XXXXXXXX where the partial
  // file's varying letters go.
  EXPECT_EQ(maskPartialNames(out.str()), withDir(c.out));
  EXPECT_EQ(maskPartialNames(errors.str()), withDir(c.errors));
  // "word" and its line end are 5 characters, so 5 still available means that nothing was read.
  EXPECT_EQ(input.rdbuf()->in_avail(), 5) << "a run with arguments waits for no word";
  // Nothing but the page is new, and every file there before is as it was.
  std::vector<std::string> after = scratch_.names();
  // Only a page that is new is taken out of the list. For the earlier version's page, page.html is
  // in both lists already, and removing it would make them differ.
  if (!c.written.empty() && std::find(before.begin(), before.end(), c.written) == before.end()) {
    after.erase(std::find(after.begin(), after.end(), c.written));
  }
  // A partial file left behind by a success or a failure shows here as an extra name.
  EXPECT_EQ(after, before);
  for (const char* level : {"level.txt", "-level.txt"}) {
    // In the two link rows this also shows that nothing was written through the link into the
    // level.
    EXPECT_EQ(readFile(scratch_ / level), kLevel);
  }
  expectSetupKept(scratch_, c.setup);
  if (!c.written.empty()) {
    // "<!DOCTYPE html>" is 15 characters long. For the earlier version's page this proves little,
    // as the old text opens the same way; there the status and the message carry the check.
    EXPECT_EQ(readFile(scratch_ / c.written).substr(0, 15), "<!DOCTYPE html>");
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, Arguments, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param) {
                           // The row's name becomes the end of the test's name, as in
                           // Rows/Arguments.GiveTheirStatusOutputAndFiles/Help. GoogleTest needs
                           // these to be unique and made of letters, digits or underscores.
                           return param.param.name;
                         });

}  // namespace
