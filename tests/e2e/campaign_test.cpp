// map2leveldata given folders, as a map maker drops a campaign onto it: each
// row stages the folders, runs the program once, and states what each folder
// must hold afterwards. Every leveldata.txt is compared byte for byte with
// what a run of the same program alone in a copy of that folder writes.
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "e2e/e2e_fixture.h"
#include "kit/look_maps.h"
#include "kit/negative_size_example.h"
#include "kit/pattern_expectations.h"
#include "kit/solid_rock_map.h"

namespace {

using namespace testing_support;

// What a map folder holds before the run, and what its leveldata.txt must be after.
enum class After { NewFile, OldFile };

struct StagedMap {
  std::string folder;  // relative to the scratch folder
  MemoryFolder (*layers)();
  After after;
  bool unwritable = false;  // mode 555, the run as user nobody
};

struct CampaignRow {
  const char* name;
  std::vector<std::string> arguments;
  std::vector<StagedMap> maps;
  std::vector<std::string> noMapFolders;  // folders holding a note and no map
  std::string console;                    // all of it but the prompt; partial names masked
  int status;
  bool waits = true;   // ends with the prompt and reads a word
  bool onWine = true;  // Wine can stage it
  bool pages = false;  // every converted map gets leveldata.html, each campaign levels.html
  std::vector<std::string> lockedFolders{};  // mode 000, holding a map; the run as user nobody
  // Stages what the fields above cannot: links, FIFOs, odd layer names.
  void (*setup)(const fs::path& scratch) = nullptr;
  // Folders whose every file must be as it was, byte for byte.
  std::vector<std::string> untouched{};
};

void PrintTo(const CampaignRow& row, std::ostream* out) {
  *out << row.name;
}

MemoryFolder surplusLayers() {
  MemoryFolder folder = workedExampleFolder();
  for (auto& layer : folder) (*layer)[12] = 1;  // 3 x 1 in the header, 6 cells in the layers
  return folder;
}
MemoryFolder missingDugg() {
  MemoryFolder folder = workedExampleFolder();
  slot(folder, LayerId::Dugg).reset();
  return folder;
}
MemoryFolder refused() {
  return negativeSizeFolder(253, 2, true);
}

// A folder holding the worked example's layers, and `kOld` as its leveldata.txt.
void stageMap(const fs::path& folder) {
  fs::create_directories(folder);
  writeFolder(folder, workedExampleFolder());
  writeFile(folder / "leveldata.txt", std::string("old level\r\n"));
}

void linkOutside(const fs::path& scratch) {
  fs::create_directory_symlink(scratch / "elsewhere" / "BobsMap", scratch / "Campaign" / "Level2");
}

void linksInside(const fs::path& scratch) {
  fs::create_directory_symlink("Level1", scratch / "Campaign" / "Again");
  fs::create_directory_symlink(fs::path("Deep") / "Map", scratch / "Campaign" / "Shortcut");
  fs::create_directory_symlink("Deep/Map", scratch / "Campaign" / "Shortcut2");
}

// Folders that hold a map but cannot be read or lack a true Surf.map.
void unreadableMaps(const fs::path& scratch) {
  const fs::path c = scratch / "Campaign";
  stageMap(c / "L3");
  fs::permissions(c / "L3", fs::perms::owner_all);  // root's own, closed to nobody
  stageMap(c / "L4");
  fs::remove(c / "L4" / "Surf.map");
  fs::create_symlink(c / "L4" / "gone.map", c / "L4" / "Surf.map");
  stageMap(c / "L5");
  fs::rename(c / "L5" / "Surf.map", c / "L5" / "surf.map");
  fs::create_directories(c / "L6");
  // Named by the first in layer order, whatever order the folder lists them in.
  for (const char* layer : {"Dugg.map", "Fall.map", "Erod.map"}) {
    writeFile(c / "L6" / layer, makeLayer(3, 2, {1, 1, 1, 1, 1, 1}));
  }
  for (const char* folder : {"L4", "L5", "L6"}) fs::permissions(c / folder, fs::perms::all);
}

void fifoAsSurf(const fs::path& scratch) {
  stageMap(scratch / "Campaign" / "A");
  fs::remove(scratch / "Campaign" / "A" / "Surf.map");
  ASSERT_EQ(mkfifo((scratch / "Campaign" / "A" / "Surf.map").c_str(), 0644), 0);
}

// The lines of a converted map, as the console shows them: each part on a
// line of its own, so that 120 columns hold it for a name of 20 characters.
const std::string kWorked =
    "converted, 3 x 2 cells on a grid of 8 x 8,\n"
    "  9 crystals, 4 ore, 8 landslide entries, 4 lava-spread entries,\n"
    "  3 cells need a look (1 slug hole in lava or water, 1 unknown erosion value, 2 edge marks)";
const std::string kPattern =
    "converted, 12 x 10 cells on a grid of 16 x 16,\n"
    "  352 crystals, 536 ore, 32 landslide entries, 108 lava-spread entries,\n"
    "  40 cells need a look (10 unknown tiles, 8 slug holes in lava or water, 4 lava or water "
    "walls,\n"
    "    6 unknown erosion values, 12 codes of 25 crystals, 3 edge marks)";
const std::string kRequired =
    "converted, 3 x 2 cells on a grid of 8 x 8,\n"
    "  0 crystals, 0 ore, 0 landslide entries, 0 lava-spread entries,\n"
    "  1 cell needs a look (1 slug hole in lava or water)";

// The next steps under a failed map's line, as the guide's message table gives them.
const std::string kDuggStep =
    "\n  What to do: copy the map's Dugg.map into the folder, beside its Surf.map: a map needs "
    "both.";
const std::string kSurfStep =
    "\n  What to do: copy the map's Surf.map into this folder, or name the folder that holds it.";
// A FIFO named Surf.map is there, and no file.
const std::string kNoFileSurfStep =
    "\n  What to do: a folder, or something else that is no file, is named Surf.map here: rename "
    "it,\n  and put the map's Surf.map file in its place.";
const std::string kLevelFileStep =
    "\n  What to do: act on the reason it gives (a read-only folder, a full disk,\n"
    "  or a leveldata.txt another program holds open), then run again.";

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
         "\nCampaign/Refused: Surf.map gives the map a width of -3 and a height of 2 cells (header "
         "bytes 8 and 12),\n  but only widths of 1 to 127 and heights of 0 to 127 convert. The "
         "header is damaged:\n  take Surf.map from the original map again." +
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

const std::string kOld = "old level\r\n";

// A console holding paths, as the program prints it: its folders joined by
// the system's separator. The consoles here hold no other slash.
std::string withPaths(std::string text) {
  if (programUnderTest().launched) std::replace(text.begin(), text.end(), '/', '\\');
  return onConsole(text);
}

// What a folder holds, all the way down: each name with its kind and, for a
// regular file, its bytes. FIFOs and links are named, never opened.
using FolderSnapshot = std::map<std::string, std::string>;

FolderSnapshot snapshot(const fs::path& folder) {
  FolderSnapshot held;
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const fs::file_status status = it->symlink_status();
    const std::string name = fs::relative(it->path(), folder).string();
    if (fs::is_regular_file(status)) {
      held[name] = "file " + readFile(it->path());
    } else if (fs::is_symlink(status)) {
      held[name] = "link " + fs::read_symlink(it->path()).string();
    } else {
      held[name] = fs::is_directory(status) ? "folder" : "other";
    }
  }
  return held;
}

class Campaign : public EndToEnd, public ::testing::WithParamInterface<CampaignRow> {
 protected:
  // What the same program writes and prints alone in a copy of `layers`.
  FinishedRun aloneIn(const MemoryFolder& layers, std::string& level) const {
    ScratchFolder copy;
    writeFolder(copy.path, layers);
    ChildSettings settings;
    const FinishedRun r = runProgram(copy.path, "x\n", settings);
    level = readFile(copy / "leveldata.txt");
    return r;
  }

  // Puts every folder of the row in place; whether the run must be another user's.
  bool stageRow(const CampaignRow& row) {
    bool asNobody = false;
    for (const StagedMap& map : row.maps) {
      fs::create_directories(scratch_ / map.folder);
      writeFolder(scratch_ / map.folder, map.layers());
      writeFile(scratch_ / map.folder / "leveldata.txt", kOld);
      asNobody = asNobody || map.unwritable;
    }
    for (const std::string& folder : row.noMapFolders) {
      fs::create_directories(scratch_ / folder);
      writeFile(scratch_ / folder / "notes.txt", std::string("not a map"));
    }
    for (const std::string& folder : row.lockedFolders) {
      fs::create_directories(scratch_ / folder);
      writeFolder(scratch_ / folder, workedExampleFolder());
      asNobody = true;
    }
    if (row.setup != nullptr) row.setup(scratch_.path);
    return asNobody;
  }

  // The permissions of the row, for a run as user nobody where it asks one.
  void lockAsTheRowSays(const CampaignRow& row, bool asNobody) {
    for (const std::string& folder : row.lockedFolders) {
      fs::permissions(scratch_ / folder, fs::perms::none);
    }
    for (const StagedMap& map : row.maps) {
      if (asNobody) {
        // The other user may write every folder but the locked one, and
        // the old level files in them.
        for (fs::path folder = map.folder; !folder.empty(); folder = folder.parent_path()) {
          fs::permissions(scratch_ / folder, fs::perms::all, fs::perm_options::add);
        }
        fs::permissions(scratch_ / map.folder / "leveldata.txt",
                        fs::perms::group_write | fs::perms::others_write, fs::perm_options::add);
      }
      if (map.unwritable) {
        fs::permissions(scratch_ / map.folder,
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
      }
    }
  }

  // The row's console, "{dir}" standing for the scratch folder's real path.
  std::string expectedConsole(const CampaignRow& row) const {
    std::string console = row.console;
    // Wine shows the root as its drive Z:.
    const std::string dir =
        (programUnderTest().launched ? "Z:" : "") + fs::canonical(scratch_.path).string();
    for (std::size_t at; (at = console.find("{dir}")) != std::string::npos;) {
      console.replace(at, 5, dir);
    }
    return withPaths(console + (row.waits ? kPrompt : ""));
  }

  // A map folder after the run: its level file, and nothing stray beside it.
  void checkMap(const CampaignRow& row, const StagedMap& map) const {
    fs::permissions(scratch_ / map.folder, fs::perms::owner_all, fs::perm_options::add);
    std::string alone;
    aloneIn(map.layers(), alone);
    const std::string level = readFile(scratch_ / map.folder / "leveldata.txt");
    if (map.after == After::NewFile) {
      EXPECT_EQ(level, alone) << map.folder << ": not what a run in the folder writes";
    } else {
      EXPECT_EQ(level, kOld) << map.folder;
    }
    // The layers, leveldata.txt and, with pages, leveldata.html: nothing else.
    const bool page = row.pages && map.after == After::NewFile;
    std::vector<std::string> names = {"leveldata.txt"};
    if (page) names.push_back("leveldata.html");
    for (std::size_t i = 0; i < kLayerCount; ++i) {
      if (map.layers()[i]) names.push_back(layerFileName(static_cast<LayerId>(i)));
    }
    std::sort(names.begin(), names.end());
    std::vector<std::string> held;
    for (const auto& entry : fs::directory_iterator(scratch_ / map.folder)) {
      held.push_back(entry.path().filename().string());
    }
    std::sort(held.begin(), held.end());
    EXPECT_EQ(held, names) << map.folder;
    if (page) {
      EXPECT_EQ(readFile(scratch_ / map.folder / "leveldata.html").substr(0, 15),
                "<!DOCTYPE html>");
    }
  }
};

TEST_P(Campaign, ConvertsEachMapAsARunInItsFolderWould) {
  const CampaignRow& row = GetParam();
  if (programUnderTest().launched && !row.onWine) GTEST_SKIP() << "not stageable under Wine";
  const bool asNobody = stageRow(row);
  std::vector<FolderSnapshot> untouched;
  for (const std::string& folder : row.untouched) untouched.push_back(snapshot(scratch_ / folder));
  if (asNobody && !withoutRootRights()) GTEST_SKIP() << "cannot run as another user here";
  lockAsTheRowSays(row, asNobody);
  child_.arguments = row.arguments;
  const FinishedRun r = run("word\n");
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.exitStatus, row.status);
  EXPECT_EQ(maskPartialNames(r.console), expectedConsole(row));
  for (std::size_t i = 0; i < untouched.size(); ++i) {
    EXPECT_EQ(snapshot(scratch_ / row.untouched[i]), untouched[i]) << row.untouched[i];
  }
  EXPECT_EQ(r.unreadInput, row.waits ? "" : "word\n");
  for (const std::string& folder : row.lockedFolders) {
    fs::permissions(scratch_ / folder, fs::perms::owner_all);
    EXPECT_FALSE(fs::exists(scratch_ / folder / "leveldata.txt")) << folder;
  }
  for (const StagedMap& map : row.maps) checkMap(row, map);
  if (row.pages) {
    const std::string index = readFile(scratch_ / "Campaign" / "levels.html");
    EXPECT_EQ(index.substr(0, 15), "<!DOCTYPE html>");
    // Self-contained: nothing is fetched from anywhere.
    EXPECT_EQ(index.find("http"), std::string::npos);
    EXPECT_EQ(index.find(" src="), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, Campaign, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<CampaignRow>& param) {
                           return param.param.name;
                         });

// --trace prints each map's narration as a run in its folder prints it, up
// to its prompt, under a heading; the map's line, the summary and the one
// prompt follow.
TEST_F(Campaign, TraceNarratesEachMapAsARunInItsFolder) {
  const MemoryFolder maps[] = {workedExampleFolder(), missingDugg()};
  const char* folders[] = {"C/A", "C/B"};
  std::string expected;
  for (int i = 0; i < 2; ++i) {
    fs::create_directories(scratch_ / folders[i]);
    writeFolder(scratch_ / folders[i], maps[i]);
    std::string level;
    std::string alone = aloneIn(maps[i], level).console;
    if (endsWith(alone, onConsole(kPrompt))) {
      alone.resize(alone.size() - onConsole(kPrompt).size());
    } else {
      alone += onConsole("\n");  // a run-ending message has no line end of its own
    }
    expected += withPaths("==> " + std::string(folders[i]) + " <==\n") + alone;
    expected += withPaths(std::string(folders[i]) + ": " +
                          (i == 0 ? kWorked : "Couldn't open Dugg.map file!" + kDuggStep) + "\n");
  }
  expected += onConsole("1 map converted, 1 failed; 1 map has cells that need a look.\n" + kPrompt);
  child_.arguments = {"--trace", "--no-preview", "C"};
  const FinishedRun r = run("word\n");
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(r.console, expected);
}

// A page that cannot take its place fails the run, though the map converted;
// the map's line says why and the summary counts it.
TEST_F(Campaign, APageThatCannotBeWrittenIsToldAndCounted) {
  fs::create_directories(scratch_ / "Map" / "leveldata.html");
  writeFile(scratch_ / "Map" / "leveldata.html" / "keep.txt", std::string("mine"));
  writeFolder(scratch_ / "Map", workedExampleFolder());
  child_.arguments = {"--no-wait", "--preview", "Map"};
  const FinishedRun r = run("");
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(maskPartialNames(r.console),
            withPaths("Map: " + kWorked +
                      ";\n  no page: Couldn't write Map/leveldata.html: Putting "
                      "Map/leveldata.html.XXXXXXXX.partial in place of Map/leveldata.html\n    "
                      "failed: Is a directory.\n1 map converted, 0 failed; 1 map has cells that "
                      "need a look; 1 page was not "
                      "written.\n"));
  std::string alone;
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
  std::replace(dir.begin(), dir.end(), '/', '\\');
  dir = "Z:" + dir;
  const std::string expected =
      onConsole("My Maps: " + kWorked + "\nOther: " + kWorked +
                "\n2 maps converted, 0 failed; 2 maps have cells that need a look.\n");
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
      "Usage: map2leveldata [OPTIONS] [FOLDER...]\n"
      "Converts the map in each FOLDER, and in each map folder of a campaign FOLDER,\n"
      "into the leveldata.txt beside its layers, and draws each map's page,\n"
      "leveldata.html, and a campaign's page of all its maps, levels.html. With no\n"
      "argument at all it converts the map in this folder and narrates every cell.\n"
      "  --trace       narrate every cell of every map, as a run in its folder does\n"
      "  --no-preview  write the level files only, and no pages\n"
      "  --no-wait     end without waiting for a letter and ENTER\n"
      "  --help        show this text\n"
      "  --version     show the version\n"
      "On Windows, drop map folders or a campaign folder onto map2leveldata.exe.\n";
  // It fits a console of 80 columns.
  std::istringstream lines(usage);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string console, errors;
  };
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
    EXPECT_EQ(r.unreadInput, "word\n");
  }
  EXPECT_EQ(scratch_.names(), std::vector<std::string>{});
}

// A campaign dropped onto the program, as Explorer passes it: the whole path,
// in any script. Its maps convert as a run in each folder would, and their
// lines name them from the campaign.
TEST_F(Campaign, APathInAnyScriptConvertsAsInItsFolder) {
  const std::string campaign = "Campagne_\xc3\xa9t\xc3\xa9";
  const std::string maps[] = {"Niveau_\xc3\xbc", "Niveau_\xe6\x97\xa5\xe6\x9c\xac"};
  for (const std::string& map : maps) {
    fs::create_directories(scratch_ / campaign / map);
    writeFolder(scratch_ / campaign / map, workedExampleFolder());
  }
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
  aloneIn(workedExampleFolder(), alone);
  for (const std::string& map : maps) {
    EXPECT_EQ(readFile(scratch_ / campaign / map / "leveldata.txt"), alone) << map;
  }
}

// A relative link's path: percent escapes decoded.
std::string decodedLink(const std::string& link) {
  std::string path;
  for (std::size_t i = 0; i < link.size(); ++i) {
    if (link[i] == '%' && i + 2 < link.size()) {
      path += static_cast<char>(std::stoi(link.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      path += link[i];
    }
  }
  return path;
}

// A map of the index page's test, and what its card must say.
struct IndexMap {
  std::string folder;
  MemoryFolder layers;
  std::string status;
  std::string counts;  // crystals, ore, landslide and lava-spread entries
  std::string facts;   // the line that says them
};

// A converted map's card: its counts, its facts, its thumbnail drawn and its
// link to a page that is there.
void expectConvertedCard(const std::string& html, const IndexMap& map, const fs::path& campaign) {
  EXPECT_EQ(between(html, "data-crystals=\"", '"') + " " + between(html, "data-ore=\"", '"') + " " +
                between(html, "data-landslides=\"", '"') + " " +
                between(html, "data-lavaspread=\"", '"'),
            map.counts)
      << map.folder;
  // Its sizes are held together by no-break spaces.
  std::string facts = between(between(html, "<p class=\"facts\"", '<'), ">", '\0');
  for (std::size_t at; (at = facts.find("&nbsp;")) != std::string::npos;) {
    facts.replace(at, 6, " ");
  }
  EXPECT_EQ(facts, map.facts) << map.folder;
  EXPECT_NE(between(html, "<canvas class=\"thumb\"", '>').find("data-rendered=\"true\""),
            std::string::npos)
      << map.folder;
  const std::string link = between(html, "href=\"", '"');
  EXPECT_TRUE(fs::is_regular_file(campaign / decodedLink(link))) << map.folder << ": " << link;
}

// The index page in a real browser: every map with its status and counts,
// every thumbnail drawn, every link to a page that is there.
TEST_F(Campaign, TheIndexListsEveryMapAndLinksEveryPage) {
  if (programUnderTest().browser.empty()) GTEST_SKIP() << "no --browser given";
  if (programUnderTest().launched) GTEST_SKIP() << "the pages are the native ones";
  MemoryFolder single = folderWith(LayerId::Cror, 1, 1, {1});  // one crystal
  slot(single, LayerId::Erod) = makeLayer(1, 1, {1});          // one lava-spread entry
  const IndexMap maps[] = {
      {"Level1", workedExampleFolder(), "converted", "9 4 8 4",
       "3 x 2 cells on a grid of 8 x 8; 9 crystals, 4 ore, 8 landslide entries, 4 lava-spread "
       "entries"},
      {"Level2", patternFolder(), "converted", "352 536 32 108",
       "12 x 10 cells on a grid of 16 x 16; 352 crystals, 536 ore, 32 landslide entries, 108 "
       "lava-spread entries"},
      {"Niveau \xc3\xa9t\xc3\xa9 #3", workedExampleRequiredOnly(), "converted", "0 0 0 0",
       "3 x 2 cells on a grid of 8 x 8; 0 crystals, 0 ore, 0 landslide entries, 0 lava-spread "
       "entries"},
      {"Level4", missingDugg(), "failed", "", ""},
      {"Level5", single, "converted", "1 0 0 1",
       "1 x 1 cells on a grid of 8 x 8; 1 crystal, 0 ore, 0 landslide entries, 1 lava-spread "
       "entry"},
  };
  for (const IndexMap& map : maps) {
    fs::create_directories(scratch_ / "Campaign" / map.folder);
    writeFolder(scratch_ / "Campaign" / map.folder, map.layers);
  }
  child_.arguments = {"--no-wait", "--preview", "Campaign"};
  ASSERT_EQ(run("").exitStatus, 1);
  const std::string dom =
      browsePage(scratch_ / "profile", scratch_ / "Campaign" / "levels.html", {"--dump-dom"});
  EXPECT_NE(dom.find("<body data-rendered=\"true\">"), std::string::npos);
  for (const IndexMap& map : maps) {
    const std::size_t card = dom.find("<article class=\"map\" data-map=\"" + map.folder + "\"");
    ASSERT_NE(card, std::string::npos) << map.folder;
    const std::string html = dom.substr(card, dom.find("</article>", card) - card);
    EXPECT_EQ(between(html, "data-status=\"", '"'), map.status) << map.folder;
    if (map.status != "converted") {
      EXPECT_NE(html.find("Couldn't open Dugg.map file!"), std::string::npos);
      EXPECT_NE(html.find("<p class=\"next-step\">" + kDuggStep.substr(3) + "</p>"),
                std::string::npos)
          << html;
      EXPECT_EQ(html.find("<canvas"), std::string::npos);
      EXPECT_EQ(html.find("href="), std::string::npos);
      continue;
    }
    expectConvertedCard(html, map, scratch_ / "Campaign");
  }
}

// A map's line from the console, its further lines joined again: each line
// end and its indent read as one blank.
std::string joinedLine(const std::string& console, const std::string& start) {
  std::size_t at = console.find(start);
  if (at == std::string::npos) return "";
  std::string line;
  for (at += start.size(); at < console.size();) {
    const std::size_t end = console.find('\n', at);
    line += console.substr(at, end - at);
    if (end == std::string::npos || console.compare(end + 1, 2, "  ") != 0) break;
    at = console.find_first_not_of(' ', end + 1);
    line += ' ';
  }
  return line;
}

// The attribute `name` of the first tag that starts with `tag` in `html`.
std::string attributeOf(const std::string& html, const std::string& tag, const std::string& name) {
  const std::size_t at = html.find(tag);
  if (at == std::string::npos) return "";
  return between(html.substr(at, html.find('>', at) - at), " " + name + "=\"", '"');
}

// The panel's kinds as its data-kinds holds them: every kind, in order.
std::string kindsJson(const LookCase& c) {
  std::string json = "{";
  for (std::size_t k = 0; k < kLookKinds; ++k) {
    const auto kind = static_cast<LookKind>(k);
    const std::int64_t count = c.kinds.count(kind) != 0 ? c.kinds.at(kind) : 0;
    json += std::string(k == 0 ? "" : ",") + "&quot;" + kLookKindNames[k] +
            "&quot;:" + std::to_string(count);
  }
  return json + "}";
}

// The cells the panel lists, as the case lists them: column, row, kind.
std::vector<std::vector<std::int64_t>> listedIn(const std::string& panel) {
  std::vector<std::vector<std::int64_t>> listed;
  for (std::size_t at = panel.find("<button"); at != std::string::npos;
       at = panel.find("<button", at + 1)) {
    const std::string tag = panel.substr(at, panel.find('>', at) - at);
    const std::string kind = between(tag, "data-kind=\"", '"');
    const auto named = std::find(std::begin(kLookKindNames), std::end(kLookKindNames), kind);
    listed.push_back({std::stoll(between(tag, "data-x=\"", '"')),
                      std::stoll(between(tag, "data-y=\"", '"')),
                      static_cast<std::int64_t>(named - std::begin(kLookKindNames))});
  }
  return listed;
}

// A campaign of maps that each need a look for one reason, and one for
// every reason: each map's line and page, the summary and the index say
// how many cells need a look, of which kinds, and where.
TEST_F(Campaign, EveryPageShowsTheCellsThatNeedALook) {
  if (programUnderTest().browser.empty()) GTEST_SKIP() << "no --browser given";
  if (programUnderTest().launched) GTEST_SKIP() << "the pages are the native ones";
  std::int64_t total = 0, maps = 0;
  for (const LookCase& c : lookCases()) {
    fs::create_directories(scratch_ / "Campaign" / c.name);
    writeFolder(scratch_ / "Campaign" / c.name, lookFolder(c));
    total += c.cells;
    maps += c.cells > 0 ? 1 : 0;
  }
  child_.arguments = {"--no-wait", "Campaign"};
  const FinishedRun r = run("");
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_NE(r.console.find(std::to_string(lookCases().size()) + " maps converted, 0 failed; " +
                           std::to_string(maps) + " maps have cells that need a look.\n"),
            std::string::npos)
      << r.console;
  for (const LookCase& c : lookCases()) {
    const std::string line = joinedLine(r.console, "Campaign/" + c.name + ": ");
    if (c.line.empty()) {
      EXPECT_EQ(line.find("a look"), std::string::npos) << line;
    } else {
      EXPECT_NE((line + ";").find(", " + c.line + ";"), std::string::npos) << line;
    }
    const std::string dom = browsePage(
        scratch_ / "profile", scratch_ / "Campaign" / c.name / "leveldata.html", {"--dump-dom"});
    const std::size_t at = dom.find("<section id=\"needs-look\"");
    ASSERT_NE(at, std::string::npos) << c.name;
    const std::string panel = dom.substr(at, dom.find("</section>", at) - at);
    EXPECT_EQ(attributeOf(panel, "<section", "data-count"), std::to_string(c.cells)) << c.name;
    EXPECT_EQ(attributeOf(panel, "<section", "data-kinds"), kindsJson(c)) << c.name;
    EXPECT_EQ(listedIn(panel), c.listed) << c.name;
  }
  const std::string unknown =
      browsePage(scratch_ / "profile", scratch_ / "Campaign" / "UnknownTiles" / "leveldata.html",
                 {"--dump-dom"});
  EXPECT_NE(unknown.find("<td class=\"\">Unknown tile: became ground</td>"), std::string::npos);
  const std::string index =
      browsePage(scratch_ / "profile", scratch_ / "Campaign" / "levels.html", {"--dump-dom"});
  EXPECT_EQ(attributeOf(index, "<div id=\"summary\"", "data-looks"), std::to_string(total));
  for (const LookCase& c : lookCases()) {
    EXPECT_EQ(
        attributeOf(index, "<article class=\"map\" data-map=\"" + c.name + "\"", "data-looks"),
        std::to_string(c.cells))
        << c.name;
  }
}

}  // namespace
