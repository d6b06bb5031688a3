// map2leveldata given folders, as a map maker drops a campaign onto it: each
// row stages the folders, runs the program once, and states what each folder
// must hold afterwards. Every leveldata.txt is compared byte for byte with
// what a run of the same program alone in a copy of that folder writes.
// Then the console's own cases: the trace, pages not written, the usage.
#include "e2e/campaign_fixture.h"

namespace {

using namespace testing_support;
using namespace campaign_e2e;

// The fields are filled by position, so a row that sets a late one, such as `setup`, must spell
// out `waits`, `onWine`, `pages` and `lockedFolders` before it. `console` leaves out the prompt,
// which expectedConsole adds where `waits` is true, and writes a temporary file's random part as
// XXXXXXXX. The status is 1 as soon as one map fails, one folder is passed over or one argument
// leads to no map: FoldersOfNeitherKind converts Good and still ends with 1. A mapless folder
// inside a campaign, like C/Notes in NaturalOrder, gets no line and leaves the status 0.
const CampaignRow kRows[] = {
    // As a drop gives it: no option but the one a shortcut may add; the
    // pages and the index come by default.
    {"ThreeGoodMaps",
     {"--no-wait", "Campaign"},
     {{"Campaign/Level1", workedExampleFolder, After::NewFile},
      {"Campaign/Level2", patternFolder, After::NewFile},
      {"Campaign/Level3", workedExampleRequiredOnly, After::NewFile}},
     {},
     "Campaign/Level1: " + kWorked + "\nCampaign/Level2: " + kPattern +
         "\nCampaign/Level3: " + kRequired +
         "\nWrote Campaign/levels.html (3 maps).\n3 maps converted, 0 failed; 3 maps have cells "
         "that need a look.\n",
     0,
     false,
     true,
     true},
    {"AMapFolderGivenDirectly",
     {"--no-preview", "MyMap"},
     {{"MyMap", patternFolder, After::NewFile}},
     {},
     "MyMap: " + kPattern + "\n1 map converted, 0 failed; 1 map has cells that need a look.\n",
     0},
    {"ARefusedMapAMissingDuggAndAnUnwritableFolder",
     {"--no-preview", "Campaign"},
     {{"Campaign/Good", workedExampleFolder, After::NewFile},
      {"Campaign/Locked", workedExampleFolder, After::OldFile, true},
      {"Campaign/NoDugg", missingDugg, After::OldFile},
      {"Campaign/Refused", refused, After::OldFile}},
     {},
     "Campaign/Good: " + kWorked +
         "\nCampaign/Locked: Couldn't write leveldata.txt! Making "
         "Campaign/Locked/leveldata.txt.XXXXXXXX.partial failed:\n  Permission denied. Any older "
         "leveldata.txt is kept as it was." +
         kLevelFileStep + "\nCampaign/NoDugg: Couldn't open Dugg.map file!" + kDuggStep +
         "\nCampaign/Refused: Surf.map says the map is -3 cells wide and 2 tall, which no map "
         "is:\n  a map of the old editor is 1 to 127 cells wide and 0 to 127 tall, so its Surf.map "
         "is damaged.\n  What to do: take Surf.map from the map again: export it anew from the old "
         "editor,\n  or copy it from where the map came from, beside the map's other layers." +
         "\n1 map converted, 3 failed; 1 map has cells that need a look.\n",
     1,
     true,
     false},
    {"NaturalOrder",
     {"--no-preview", "--no-wait", "C"},
     {{"C/Level10", workedExampleFolder, After::NewFile},
      {"C/level2", workedExampleFolder, After::NewFile},
      {"C/Level1", workedExampleFolder, After::NewFile},
      {"C/Level02b", workedExampleFolder, After::NewFile}},
     {"C/Notes"},
     "C/Level1: " + kWorked + "\nC/level2: " + kWorked + "\nC/Level02b: " + kWorked +
         "\nC/Level10: " + kWorked +
         "\n4 maps converted, 0 failed; 4 maps have cells that need a look.\n",
     0,
     false},
    {"FoldersOfNeitherKind",
     {"--no-preview", "--no-wait", "Notes", "Nowhere", "Good"},
     {{"Good", workedExampleFolder, After::NewFile}},
     {"Notes"},
     "Notes: no map here: it holds no Surf.map, and no folder in it does\nNowhere: there is no "
     "such folder\nGood: " +
         kWorked +
         "\n1 map converted, 0 failed; 1 map has cells that need a look; 2 folders hold no map.\n",
     1,
     false},
    // A file named where a folder was to be is counted as a file.
    {"AFileNamedForAFolder",
     {"--no-preview", "--no-wait", "Notes.txt", "Good"},
     {{"Good", workedExampleFolder, After::NewFile}},
     {},
     "Notes.txt: this is a file, not a map folder\nGood: " + kWorked +
         "\n1 map converted, 0 failed; 1 map has cells that need a look; 1 file is no map "
         "folder.\n",
     1,
     false,
     true,
     false,
     {},
     aNotesFile},
    {"ALayerWithMoreCellsThanItsHeaderSays",
     {"--no-preview", "--no-wait", "Surplus"},
     {{"Surplus", surplusLayers, After::NewFile}},
     {},
     "Surplus: converted, 3 x 1 cells on a grid of 8 x 8,\n"
     "  9 crystals, 4 ore, 8 landslide entries, 4 lava-spread entries,\n"
     "  4 cells need a look (1 slug hole in lava or water, 1 unknown erosion value, 4 edge "
     "marks);\n  warning: Surf.map holds 6 cells, its header says 3 x 1 = 3\n"
     "1 map converted, 0 failed; 1 map has cells that need a look.\n",
     0,
     false},
    {"WithPagesAndAnIndex",
     {"--no-wait", "--preview", "Campaign"},
     {{"Campaign/Level1", workedExampleFolder, After::NewFile},
      {"Campaign/Level2", patternFolder, After::NewFile},
      {"Campaign/NoDugg", missingDugg, After::OldFile}},
     {},
     "Campaign/Level1: " + kWorked + "\nCampaign/Level2: " + kPattern +
         "\nCampaign/NoDugg: Couldn't open Dugg.map file!" + kDuggStep +
         "\nWrote Campaign/levels.html (3 maps).\n2 maps converted, 1 failed; 2 maps have cells "
         "that need a look.\n",
     1,
     false,
     true,
     true},
    {"AFolderItMayNotLookInto",
     {"--no-preview", "--no-wait", "Locked", "Locked/Inside", "Good"},
     {{"Good", workedExampleFolder, After::NewFile}},
     {},
     "Locked: it cannot be read: Permission denied\nLocked/Inside: it cannot be read: Permission "
     "denied\nGood: " +
         kWorked +
         "\n1 map converted, 0 failed; 1 map has cells that need a look; 2 folders hold no map.\n",
     1,
     false,
     false,
     false,
     {"Locked"}},
    {"ALinkToAMapOutsideIsPassedOver",
     {"--no-wait", "--preview", "Campaign"},
     {{"Campaign/Level1", workedExampleFolder, After::NewFile},
      {"elsewhere/BobsMap", workedExampleFolder, After::OldFile}},
     {},
     "Campaign/Level1: " + kWorked +
         "\nCampaign/Level2: it is a link to {dir}/elsewhere/BobsMap, outside the campaign, so it "
         "was passed over; to convert that folder, name it as an argument\nWrote "
         "Campaign/levels.html (2 maps).\n1 map converted, 0 failed; 1 map has cells that need a "
         "look; 1 folder was passed over.\n",
     1,
     false,
     true,
     true,
     {},
     linkOutside,
     {"elsewhere/BobsMap"}},
    {"ALinkInsideIsConvertedOnceUnderItsRealName",
     {"--no-preview", "--no-wait", "Campaign"},
     {{"Campaign/Level1", workedExampleFolder, After::NewFile},
      {"Campaign/Deep/Map", workedExampleFolder, After::NewFile}},
     {},
     "Campaign/Deep/Map: " + kWorked + "\nCampaign/Level1: " + kWorked +
         "\n2 maps converted, 0 failed; 2 maps have cells that need a look.\n",
     0,
     false,
     true,
     false,
     {},
     linksInside},
    {"MapFoldersThatCannotBeReadOrLackSurf",
     {"--no-preview", "--no-wait", "Campaign"},
     {{"Campaign/L1", workedExampleFolder, After::NewFile}},
     {"Campaign/Notes"},
     "Campaign/L1: " + kWorked +
         "\nCampaign/L2: it cannot be read: Permission denied\nCampaign/L3: it cannot be read: "
         "Permission denied\nCampaign/L4: Surf.map is a link to nothing\nCampaign/L5: no Surf.map "
         "here (it holds surf.map: the name must be Surf.map)\nCampaign/L6: no Surf.map here (it "
         "holds Dugg.map, but a map needs Surf.map too)\n1 map converted, 5 failed; 1 map has "
         "cells that need a look.\n",
     1,
     false,
     false,
     false,
     {"Campaign/L2"},
     unreadableMaps,
     {"Campaign/L4", "Campaign/L5", "Campaign/L6"}},
    {"AFifoAsSurfDoesNotStopTheCampaign",
     {"--no-preview", "Campaign"},
     {{"Campaign/B", workedExampleFolder, After::NewFile}},
     {},
     "Campaign/A: Couldn't open Surf.map file!!" + kNoFileSurfStep + "\nCampaign/B: " + kWorked +
         "\n1 map converted, 1 failed; 1 map has cells that need a look.\n",
     1,
     true,
     true,
     false,
     {},
     fifoAsSurf,
     {"Campaign/A"}},
    {"ControlCharactersInNamesAreShownNotObeyed",
     {"--no-preview", "--no-wait", "Campaign"},
     {{"Campaign/A\x1b]0;owned\x07", workedExampleFolder, After::NewFile},
      {"Campaign/B\nC: Couldn't open Dugg.map file!\r", workedExampleFolder, After::NewFile}},
     {},
     "Campaign/A\\x1b]0;owned\\x07: " + kWorked +
         "\nCampaign/B\\nC: Couldn't open Dugg.map file!\\r: " + kWorked +
         "\n2 maps converted, 0 failed; 2 maps have cells that need a look.\n",
     0,
     false,
     false},
    {"AnEmptyName",
     {"--no-preview", "--no-wait", "", "Good"},
     {{"Good", workedExampleFolder, After::NewFile}},
     {},
     "\"\" (an empty name): there is no such folder\nGood: " + kWorked +
         "\n1 map converted, 0 failed; 1 map has cells that need a look; 1 folder holds no map.\n",
     1,
     false},
    {"AccentedNamesInReadingOrder",
     {"--no-preview", "--no-wait", "Campaign"},
     {{"Campaign/Zone3", workedExampleFolder, After::NewFile},
      {"Campaign/\xc3\x89tape2", workedExampleFolder, After::NewFile},
      {"Campaign/\xc3\xa9tape1", workedExampleFolder, After::NewFile}},
     {},
     "Campaign/\xc3\xa9tape1: " + kWorked + "\nCampaign/\xc3\x89tape2: " + kWorked +
         "\nCampaign/Zone3: " + kWorked +
         "\n3 maps converted, 0 failed; 3 maps have cells that need a look.\n",
     0,
     false},
};

// Runs the program once on the staged row and checks, in order, the exit, the console, the folders
// that must not change, the input left over, and at last each map's files. The file checks come
// last because they change permissions and start further runs of the program.
TEST_P(Campaign, ConvertsEachMapAsARunInItsFolderWould) {
  const CampaignRow& row = GetParam();
  if (programUnderTest().launched && !row.onWine) GTEST_SKIP() << "not stageable under Wine";
  // True when a row has an unwritable map or a locked folder: root's rights would override those
  // modes, so the refusals the row expects would not come.
  const bool asNobody = stageRow(row);
  std::vector<FolderSnapshot> untouched;
  // Taken after staging, so that it holds what `setup` made, and before the run. The order matches
  // `row.untouched`, as the later comparison pairs the two by index.
  for (const std::string& folder : row.untouched) untouched.push_back(snapshot(scratch_ / folder));
  // withoutRootRights is asked only for rows that need another user. A skip leaves here before
  // lockAsTheRowSays, so none of that call's permission changes are made.
  if (asNobody && !withoutRootRights()) GTEST_SKIP() << "cannot run as another user here";
  // Must follow stageRow, which still writes into these folders, and the snapshots, which read
  // them. For a run as nobody it also opens each map's folder and the folders above it; without
  // that, a row would fail for reasons other than the one it stages.
  lockAsTheRowSays(row, asNobody);
  child_.arguments = row.arguments;
  // Every row gets the same input, whether it waits or not, so that what is left of it shows
  // whether the program read any.
  const FinishedRun r = run("word\n");
  // An ASSERT, where the checks below are EXPECTs: the status, console and files say nothing
  // useful about a run that did not exit by itself.
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.exitStatus, row.status);
  // A partial file's name differs from run to run, so it is masked before the comparison. The rest
  // must match to the last byte, the prompt included, so a stray extra line fails the row too.
  EXPECT_EQ(maskPartialNames(r.console), expectedConsole(row));
  for (std::size_t i = 0; i < untouched.size(); ++i) {
    // The snapshots compare names, kinds, link targets and file bytes. A file the program added
    // shows up as an extra name, even if all the old ones are unchanged. Permissions and times are
    // not part of it.
    EXPECT_EQ(snapshot(scratch_ / row.untouched[i]), untouched[i]) << row.untouched[i];
  }
  // A waiting row must have read the whole word, which leaves nothing; a row with --no-wait must
  // have left all five bytes, "word" and its line end.
  EXPECT_EQ(r.unreadInput, row.waits ? "" : "word\n");
  for (const std::string& folder : row.lockedFolders) {
    // The owner's rights have to come back first: in a folder of mode 000 a test without root's
    // rights could not look for leveldata.txt, and the check below would have no answer.
    fs::permissions(scratch_ / folder, fs::perms::owner_all);
    EXPECT_FALSE(fs::exists(scratch_ / folder / "leveldata.txt")) << folder;
  }
  // Each call runs the program again in a fresh copy of the map's layers and uses that
  // leveldata.txt as the expected one, so the rows hold no level text of their own. It covers only
  // `maps`; folders made by `setup` are covered by `untouched` where the row names them.
  for (const StagedMap& map : row.maps) checkMap(row, map);
  if (row.pages) {
    // The path is fixed, so a row with `pages` set must call its campaign folder "Campaign".
    const std::string index = readFile(scratch_ / "Campaign" / "levels.html");
    EXPECT_EQ(index.substr(0, 15), "<!DOCTYPE html>");
    // Self-contained: nothing is fetched from anywhere.
    EXPECT_EQ(index.find("http"), std::string::npos);
    // The blank before src makes this match the attribute itself and not one that merely ends in
    // it, such as data-src.
    EXPECT_EQ(index.find(" src="), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, Campaign, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<CampaignRow>& param) {
                           // The row's name becomes the last part of the test's name, as in
                           // Rows/Campaign.ConvertsEachMapAsARunInItsFolderWould/NaturalOrder.
                           // GoogleTest therefore needs each one to be unique and made of letters,
                           // digits and underscores only.
                           return param.param.name;
                         });

// --trace prints each map's narration as a run in its folder prints it, up
// to its prompt, under a heading; the map's line, the summary and the one
// prompt follow.
TEST_F(Campaign, TraceNarratesEachMapAsARunInItsFolder) {
  // One map that converts and one that fails, so that both ways a lone run can end are joined into
  // one console. The index `i` pairs each with its folder and with the line expected for it below.
  const MemoryFolder maps[] = {workedExampleFolder(), missingDugg()};
  const char* folders[] = {"C/A", "C/B"};
  std::string expected;
  for (int i = 0; i < 2; ++i) {
    fs::create_directories(scratch_ / folders[i]);
    writeFolder(scratch_ / folders[i], maps[i]);
    std::string level;
    // Only the console is wanted here; `level` is filled because aloneIn asks for it, and is not
    // compared.
    std::string alone = aloneIn(maps[i], level).console;
    // A lone run may end with its own prompt, while the campaign prompts once, after the summary,
    // so that prompt is cut off. Its length is taken from onConsole(kPrompt), because `alone`
    // holds the text as the console gave it and the plain constant may differ in length.
    if (endsWith(alone, onConsole(kPrompt))) {
      alone.resize(alone.size() - onConsole(kPrompt).size());
    } else {
      alone += onConsole("\n");  // a run-ending message has no line end of its own
    }
    // For C/A this gives the heading "==> C/A <==", the narration and then "C/A: converted, ...".
    // `alone` is added as it is: it came from a console already, and withPaths is meant for text
    // written here with forward slashes.
    expected += withPaths("==> " + std::string(folders[i]) + " <==\n") + alone;
    expected += withPaths(std::string(folders[i]) + ": " +
                          (i == 0 ? kWorked : "Couldn't open Dugg.map file!" + kDuggStep) + "\n");
  }
  // The failed C/B makes the status 1, and the prompt appears here for the only time in the
  // expected text.
  expected += onConsole("1 map converted, 1 failed; 1 map has cells that need a look.\n" + kPrompt);
  child_.arguments = {"--trace", "--no-preview", "C"};
  const FinishedRun r = run("word\n");
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(r.console, expected);
}

// A page that cannot take its place fails the run, though the map converted;
// the map's line says why and the summary counts it.
TEST_F(Campaign, APageThatCannotBeWrittenIsToldAndCounted) {
  // A folder stands where the page should go, so the finished partial file cannot be renamed onto
  // it. The file inside shows afterwards that the folder was neither emptied nor replaced.
  fs::create_directories(scratch_ / "Map" / "leveldata.html");
  writeFile(scratch_ / "Map" / "leveldata.html" / "keep.txt", std::string("mine"));
  writeFolder(scratch_ / "Map", workedExampleFolder());
  child_.arguments = {"--no-wait", "--preview", "Map"};
  const FinishedRun r = run("");
  // The status and the summary differ on purpose: the map counts as converted with 0 failed, and
  // the missing page alone turns the status to 1.
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(maskPartialNames(r.console),
            withPaths("Map: " + kWorked +
                      ";\n  no page: Couldn't write Map/leveldata.html: Putting "
                      "Map/leveldata.html.XXXXXXXX.partial in place of Map/leveldata.html\n    "
                      "failed: Is a directory.\n1 map converted, 0 failed; 1 map has cells that "
                      "need a look; 1 page was not "
                      "written.\n"));
  std::string alone;
  // The level file must be the same as without the trouble over the page, so it is compared with a
  // lone run's.
  aloneIn(workedExampleFolder(), alone);
  EXPECT_EQ(readFile(scratch_ / "Map" / "leveldata.txt"), alone);
  EXPECT_EQ(readFile(scratch_ / "Map" / "leveldata.html" / "keep.txt"), "mine");
}

// A page replaces only a page: a file of the user's in its place is kept,
// and the map's line says so.
TEST_F(Campaign, AFileInThePagesPlaceIsKept) {
  fs::create_directories(scratch_ / "Map");
  writeFolder(scratch_ / "Map", workedExampleFolder());
  writeFile(scratch_ / "Map" / "leveldata.html", std::string("my notes"));
  child_.arguments = {"--no-wait", "--preview", "Map"};
  const FinishedRun r = run("");
  EXPECT_EQ(r.exitStatus, 1);
  // No masking is needed, unlike in the test above: this refusal names no partial file.
  EXPECT_EQ(
      r.console,
      withPaths("Map: " + kWorked +
                ";\n  no page: Couldn't write Map/leveldata.html: it is no page of this "
                "tool's (it does not open with the tool's mark,\n    <meta name=\"generator\" "
                "content=\"map2leveldata\">), so it was kept as it was.\n1 map converted, "
                "0 failed; 1 map has cells that need a look; 1 page was not written.\n"));
  EXPECT_EQ(readFile(scratch_ / "Map" / "leveldata.html"), "my notes");

  // The same for the index page of a campaign.
  fs::create_directories(scratch_ / "Campaign" / "Level1");
  writeFolder(scratch_ / "Campaign" / "Level1", workedExampleFolder());
  // Only the index's place is taken. Level1's own page can be written, which is why the summary
  // counts 1 page and the complaint has a line of its own after the map's. The Map folder from the
  // first half is still there but is not named as an argument.
  writeFile(scratch_ / "Campaign" / "levels.html", std::string("my list"));
  child_.arguments = {"--no-wait", "--preview", "Campaign"};
  const FinishedRun campaign = run("");
  EXPECT_EQ(campaign.exitStatus, 1);
  EXPECT_EQ(campaign.console,
            withPaths("Campaign/Level1: " + kWorked +
                      "\nCouldn't write Campaign/levels.html: it is no page of this tool's (it "
                      "does not open with the tool's mark, <meta name=\"generator\" "
                      "content=\"map2leveldata\">), so it was kept as it was.\n1 map "
                      "converted, 0 failed; 1 map has cells that need a look; 1 page was not "
                      "written.\n"));
  EXPECT_EQ(readFile(scratch_ / "Campaign" / "levels.html"), "my list");
}

// Windows makes `"Z:\My Maps\" "Z:\Other"` one argument, `Z:\My Maps" Z:\Other`;
// both folders convert, with one such argument and with two.
TEST_F(Campaign, QuotedFoldersWithATrailingBackslashBothConvert) {
  if (!programUnderTest().launched) GTEST_SKIP() << "a rule of the Windows command line";
  for (const char* folder : {"My Maps", "Other"}) {
    fs::create_directories(scratch_ / folder);
    writeFolder(scratch_ / folder, workedExampleFolder());
  }
  std::string dir = scratch_.path.string();
  // The program under Wine gets Windows paths: backslashes throughout, and the drive Z:, which
  // stands for the root.
  std::replace(dir.begin(), dir.end(), '/', '\\');
  dir = "Z:" + dir;
  const std::string expected =
      onConsole("My Maps: " + kWorked + "\nOther: " + kWorked +
                "\n2 maps converted, 0 failed; 2 maps have cells that need a look.\n");
  // The first string is what the command line makes of a second folder without a trailing
  // backslash. The second is what comes of `"Z:\My Maps\" "Z:\Other\"`, where both closing quotes
  // are escaped and the last one stays at the end. Both runs expect the same console, although the
  // second finds the leveldata.txt files the first one wrote.
  for (const std::string& joined :
       {dir + "\\My Maps\" " + dir + "\\Other", dir + "\\My Maps\" " + dir + "\\Other\""}) {
    child_.arguments = {"--no-wait", "--no-preview", joined};
    const FinishedRun r = run("");
    EXPECT_EQ(r.exitStatus, 0) << joined;
    EXPECT_EQ(r.console, expected) << joined;
  }
}

TEST_F(Campaign, HelpVersionAndBadUsage) {
  const std::string usage =
      "Usage: map2leveldata [OPTIONS] [FOLDER|ZIP...]\n"
      "Converts the map in each FOLDER, and in each map folder of a campaign FOLDER,\n"
      "into the leveldata.txt beside its layers, and draws each map's page,\n"
      "leveldata.html, and a campaign's page of all its maps, levels.html. The maps\n"
      "of a ZIP, Campaign.zip, get theirs in a new zip beside it, Campaign\n"
      "leveldata.zip. With no argument at all it converts the map in this folder and\n"
      "narrates every cell.\n"
      "  --trace       narrate every cell of every map, as a run in its folder does\n"
      "  --no-preview  write the level files only, and no pages\n"
      "  --no-wait     end without waiting for a letter and ENTER\n"
      "  --help        show this text\n"
      "  --version     show the version\n"
      "On Windows, drop map folders, campaign folders or zips onto map2leveldata.exe.\n";
  // It fits a console of 80 columns.
  std::istringstream lines(usage);
  // getline drops the line end, so the size is the number of columns; the text is plain ASCII, one
  // byte for each.
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string console, errors;
  };
  // Text that was asked for goes to the console with status 0; a usage error leaves the console
  // empty and puts its reason and the usage on the error output with status 2. The escape
  // character in an option must come back as the four visible characters \x1b. --no-wait alone is
  // an error, because only a run with no argument at all converts the current folder.
  // MAP2LEVELDATA_VERSION must be a string literal, as it is joined to its neighbours at compile
  // time.
  const Case cases[] = {
      {{"--help"}, 0, usage, ""},
      {{"--version"}, 0, "map2leveldata " MAP2LEVELDATA_VERSION "\n", ""},
      {{"--colour", "C"}, 2, "", "map2leveldata: unknown option --colour\n" + usage},
      {{"--\x1b[2J", "C"}, 2, "", "map2leveldata: unknown option --\\x1b[2J\n" + usage},
      {{"--no-wait"},
       2,
       "",
       "map2leveldata: name the map folders to convert, or give no argument at all to convert "
       "the map in this folder\n" +
           usage},
  };
  for (const Case& c : cases) {
    child_.arguments = c.arguments;
    const FinishedRun r = runProgram(scratch_.path, "word\n", child_);
    EXPECT_EQ(r.exitStatus, c.status);
    EXPECT_EQ(r.console, onConsole(c.console));
    EXPECT_EQ(r.errorOutput, onConsole(c.errors));
    // None of these cases may wait for a key, not even those without --no-wait, so the whole word
    // must be left.
    EXPECT_EQ(r.unreadInput, "word\n");
  }
  // Checked once after all the cases: none of them may have created a file or folder.
  EXPECT_EQ(scratch_.names(), std::vector<std::string>{});
}

// A campaign dropped onto the program, as Explorer passes it: the whole path,
// in any script. Its maps convert as a run in each folder would, and their
// lines name them from the campaign.
TEST_F(Campaign, APathInAnyScriptConvertsAsInItsFolder) {
  const std::string campaign = "Campagne_\xc3\xa9t\xc3\xa9";
  // The names are given as UTF-8 bytes, so the test does not depend on how the source is encoded.
  // They stand in the order the console must list them, since the expected text uses them by
  // index.
  const std::string maps[] = {"Niveau_\xc3\xbc", "Niveau_\xe6\x97\xa5\xe6\x9c\xac"};
  for (const std::string& map : maps) {
    fs::create_directories(scratch_ / campaign / map);
    writeFolder(scratch_ / campaign / map, workedExampleFolder());
  }
  // The whole path is passed, unlike the relative names in the other tests, so that the expected
  // lines can show it shortened to start at the campaign's own name.
  std::string dropped = (scratch_ / campaign).string();
  std::string separator = "/";
  if (programUnderTest().launched) {  // Wine's Z: drive is the root
    std::replace(dropped.begin(), dropped.end(), '/', '\\');
    dropped = "Z:" + dropped;
    separator = "\\";
  }
  child_.arguments = {"--no-wait", "--no-preview", dropped};
  const FinishedRun r = run("");
  EXPECT_EQ(r.exitStatus, 0);
  // Sorted by their bytes: U+00FC comes before U+65E5; each named from the
  // campaign's own name, not the whole path dropped.
  EXPECT_EQ(r.console,
            onConsole(campaign + separator + maps[0] + ": " + kWorked + "\n" + campaign +
                      separator + maps[1] + ": " + kWorked +
                      "\n2 maps converted, 0 failed; 2 maps have cells that need a look.\n"));
  std::string alone;
  // Both maps hold the same layers, so one lone run gives the expected file for both.
  aloneIn(workedExampleFolder(), alone);
  for (const std::string& map : maps) {
    EXPECT_EQ(readFile(scratch_ / campaign / map / "leveldata.txt"), alone) << map;
  }
}

}  // namespace
