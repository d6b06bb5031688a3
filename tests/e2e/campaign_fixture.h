// The campaign run's end-to-end fixture: the rows' shape, the staging of
// odd folders, the lines every row expects, and the run itself beside a
// run of the same program alone in a copy of each map's folder. The rows
// (campaign_rows_test.cpp) and the pages (campaign_pages_test.cpp) share it.
#pragma once

#include <sys/stat.h>
#include <algorithm>
#include <map>
#include <sstream>
#include "e2e/e2e_fixture.h"
#include "kit/look_maps.h"
#include "kit/negative_size_example.h"
#include "kit/pattern_expectations.h"
#include "kit/solid_rock_map.h"

namespace campaign_e2e {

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

inline void PrintTo(const CampaignRow& row, std::ostream* out) {
  *out << row.name;
}

inline MemoryFolder surplusLayers() {
  MemoryFolder folder = workedExampleFolder();
  for (auto& layer : folder) (*layer)[12] = 1;  // 3 x 1 in the header, 6 cells in the layers
  return folder;
}
inline MemoryFolder missingDugg() {
  MemoryFolder folder = workedExampleFolder();
  slot(folder, LayerId::Dugg).reset();
  return folder;
}
inline MemoryFolder refused() {
  return negativeSizeFolder(253, 2, true);
}

// A folder holding the worked example's layers, and `kOld` as its leveldata.txt.
inline void stageMap(const fs::path& folder) {
  fs::create_directories(folder);
  writeFolder(folder, workedExampleFolder());
  writeFile(folder / "leveldata.txt", std::string("old level\r\n"));
}

inline void linkOutside(const fs::path& scratch) {
  fs::create_directory_symlink(scratch / "elsewhere" / "BobsMap", scratch / "Campaign" / "Level2");
}

inline void linksInside(const fs::path& scratch) {
  fs::create_directory_symlink("Level1", scratch / "Campaign" / "Again");
  fs::create_directory_symlink(fs::path("Deep") / "Map", scratch / "Campaign" / "Shortcut");
  fs::create_directory_symlink("Deep/Map", scratch / "Campaign" / "Shortcut2");
}

// Folders that hold a map but cannot be read or lack a true Surf.map.
inline void unreadableMaps(const fs::path& scratch) {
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

inline void aNotesFile(const fs::path& scratch) {
  writeFile(scratch / "Notes.txt", std::string("my notes"));
}

inline void fifoAsSurf(const fs::path& scratch) {
  stageMap(scratch / "Campaign" / "A");
  fs::remove(scratch / "Campaign" / "A" / "Surf.map");
  ASSERT_EQ(mkfifo((scratch / "Campaign" / "A" / "Surf.map").c_str(), 0644), 0);
}

// The lines of a converted map, as the console shows them: each part on a
// line of its own, so that 120 columns hold it for a name of 20 characters.
inline const std::string kWorked =
    "converted, 3 x 2 cells on a grid of 8 x 8,\n"
    "  9 crystals, 4 ore, 8 landslide entries, 4 lava-spread entries,\n"
    "  3 cells need a look (1 slug hole in lava or water, 1 unknown erosion value, 2 edge marks)";
inline const std::string kPattern =
    "converted, 12 x 10 cells on a grid of 16 x 16,\n"
    "  352 crystals, 536 ore, 32 landslide entries, 108 lava-spread entries,\n"
    "  40 cells need a look (10 unknown tiles, 8 slug holes in lava or water, 4 lava or water "
    "walls,\n"
    "    6 unknown erosion values, 12 codes of 25 crystals, 3 edge marks)";
inline const std::string kRequired =
    "converted, 3 x 2 cells on a grid of 8 x 8,\n"
    "  0 crystals, 0 ore, 0 landslide entries, 0 lava-spread entries,\n"
    "  1 cell needs a look (1 slug hole in lava or water)";

// The next steps under a failed map's line, as the guide's message table gives them.
inline const std::string kDuggStep =
    "\n  What to do: copy the map's Dugg.map into the folder, beside its Surf.map: a map needs "
    "both.";
inline const std::string kSurfStep =
    "\n  What to do: copy the map's Surf.map into this folder, or name the folder that holds it.";
// A FIFO named Surf.map is there, and no file.
inline const std::string kNoFileSurfStep =
    "\n  What to do: a folder, or something else that is no file, is named Surf.map here: rename "
    "it,\n  and put the map's Surf.map file in its place.";
inline const std::string kLevelFileStep =
    "\n  What to do: act on the reason it gives (a read-only folder, a full disk,\n"
    "  or a leveldata.txt another program holds open), then run again.";

inline const std::string kOld = "old level\r\n";

// A console holding paths, as the program prints it: its folders joined by
// the system's separator. The consoles here hold no other slash.
inline std::string withPaths(std::string text) {
  if (programUnderTest().launched) std::replace(text.begin(), text.end(), '/', '\\');
  return onConsole(text);
}

// What a folder holds, all the way down: each name with its kind and, for a
// regular file, its bytes. FIFOs and links are named, never opened.
using FolderSnapshot = std::map<std::string, std::string>;

inline FolderSnapshot snapshot(const fs::path& folder) {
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

}  // namespace campaign_e2e
