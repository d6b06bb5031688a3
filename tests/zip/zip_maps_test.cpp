/*
 * Checks how planZipMaps sorts a zip's entries into maps, notes, a title and a single-map mark,
 * first from names alone and then with flaws set. entriesOf turns names into entries, the plan
 * points back into them by index, and shown flattens a map into one line, so that a wrong folder,
 * reason or layer appears as a plain text difference. No archive is built or read: the entries are
 * made in memory.
 */
#include "zip/zip_maps.h"

#include <gtest/gtest.h>

namespace {

// Sets the name and, from a closing slash, the folder mark; the other fields keep ZipEntry's
// defaults, so a test that needs a flaw sets it afterwards. Entries stay in the order of names, so
// one index serves for both lists.
std::vector<ZipEntry> entriesOf(const std::vector<std::string>& names) {
  std::vector<ZipEntry> entries;
  for (const std::string& name : names) {
    ZipEntry entry;
    entry.name = name;
    entry.folder = name.ends_with('/');
    entries.push_back(entry);
  }
  return entries;
}

// A map as a row writes it: "folder > path", then " (reason)" when it is
// none, then the entries taken for Surf.map and Dugg.map.
std::string shown(const ZipMap& map, const std::vector<ZipEntry>& entries) {
  std::string text = map.folder + " > " + map.path;
  if (!map.reason.empty()) text += " (" + map.reason + ")";
  // A layer, when present, is an index into entries, so this must be the very list the map was
  // planned from. A map at the zip's top has an empty folder and path, and its line begins " >
  // Surf.map" with two spaces: one ends " > ", the other precedes each layer.
  for (const std::size_t id : {std::size_t{0}, std::size_t{1}}) {
    text += " " + (map.layers[id] ? entries[*map.layers[id]].name : std::string("-"));
  }
  return text;
}

TEST(PlanZipMaps, TheMapsOfEveryShapeOfZip) {
  struct Row {
    const char* name;
    std::vector<std::string> entries;
    std::vector<std::string> maps;
    // The defaults here and below let a row leave off its last fields; it then expects no notes,
    // no title and single false.
    std::vector<std::string> notes{};
    std::string title{};
    // True where the zip is one map, its layers at the top or in a lone top folder such as Cave.
    // One map a level deeper, C/L1, is not single: there C becomes the title.
    bool single = false;
  };
  const std::string noMap = "no map here: it holds no Surf.map, and no folder in it does";
  const Row rows[] = {
      {"maps under one top folder, in natural order",
       {"Campaign/", "Campaign/Level10/Surf.map", "Campaign/Level10/Dugg.map",
        "Campaign/Level2/SURF.MAP", "Campaign/Level2/dugg.map", "Campaign/readme.txt"},
       {"Campaign/Level2 > Level2 Campaign/Level2/SURF.MAP Campaign/Level2/dugg.map",
        "Campaign/Level10 > Level10 Campaign/Level10/Surf.map Campaign/Level10/Dugg.map"},
       {},
       "Campaign"},
      {"maps at the top",
       {"L1/Surf.map", "L1/Dugg.map", "L2/Surf.map"},
       {"L1 > L1 L1/Surf.map L1/Dugg.map", "L2 > L2 L2/Surf.map -"}},
      {"one map, its layers at the top",
       {"Surf.map", "Dugg.map", "notes.txt"},
       {" >  Surf.map Dugg.map"},
       {},
       "",
       true},
      {"one map folder alone",
       {"Cave/Surf.map", "Cave/Dugg.map"},
       {"Cave > Cave Cave/Surf.map Cave/Dugg.map"},
       {},
       "",
       true},
      {"a Finder zip: its extras passed over without a word",
       {"C/L1/Surf.map", "C/L1/Dugg.map", "__MACOSX/C/L1/._Surf.map", "C/L1/._Surf.map",
        "C/.DS_Store", "C/L1/.DS_Store"},
       {"C/L1 > L1 C/L1/Surf.map C/L1/Dugg.map"},
       {},
       "C",
       false},
      {"a folder with layers but no Surf.map, and one with none",
       {"C/A/Dugg.map", "C/B/notes.txt", "C/D/Surf.map"},
       {"C/A > A (no Surf.map here (it holds Dugg.map, but a map needs Surf.map too)) - "
        "C/A/Dugg.map",
        "C/D > D C/D/Surf.map -"},
       {},
       "C"},
      {"a top folder with no map, beside a map",
       {"Docs/readme.txt", "M/Surf.map"},
       {"Docs > Docs (" + noMap + ") - -", "M > M M/Surf.map -"}},
      {"layers at the top beside map folders",
       {"Surf.map", "L1/Surf.map"},
       {" >  Surf.map -", "L1 > L1 L1/Surf.map -"}},
      {"entries no folder may hold get a note",
       {"C/L1/Surf.map", "C/inner.ZIP", "C/L1/extra.zip"},
       {"C/L1 > L1 C/L1/Surf.map -"},
       {"C/inner.ZIP: a zip inside the zip is not opened",
        "C/L1/extra.zip: a zip inside the zip is not opened"},
       "C"},
      {"an empty zip", {}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::vector<ZipEntry> entries = entriesOf(row.entries);
    const ZipPlan plan = planZipMaps(entries);
    std::vector<std::string> maps, notes;
    for (const ZipMap& map : plan.maps) maps.push_back(shown(map, entries));
    for (const ZipNote& note : plan.notes) notes.push_back(note.name + ": " + note.text);
    // Whole lists are compared, so order counts: Level2 must come before Level10 although the zip
    // names Level10 first, and a map or note too many fails the row.
    EXPECT_EQ(maps, row.maps);
    EXPECT_EQ(notes, row.notes);
    EXPECT_EQ(plan.title, row.title);
    EXPECT_EQ(plan.single, row.single);
  }
}

// Flawed entries that no folder may hold are noted, with the flaw's words.
TEST(PlanZipMaps, EntriesThatLeadOutAreNotedAndNotPlaced) {
  std::vector<ZipEntry> entries = entriesOf({"../Surf.map", "M/Surf.map", "F/"});
  // Set by hand, as entriesOf judges no name and gives F/ no bytes: the flaw on the entry is what
  // the expected notes answer to.
  entries[0].flaw = ZipEntryFlaw::OutsideName;
  entries[2].flaw = ZipEntryFlaw::FolderBytes;
  const ZipPlan plan = planZipMaps(entries);
  // An ASSERT, not an EXPECT: with fewer notes the indexing below would run past the end of the
  // list.
  ASSERT_EQ(plan.notes.size(), 2u);
  EXPECT_EQ(plan.notes[0].text,
            "has a name that leads out of the zip's folder, so it was not read");
  EXPECT_EQ(plan.notes[1].text, "is a folder's entry that holds bytes, so it was not read");
  ASSERT_EQ(plan.maps.size(), 1u);
  EXPECT_EQ(plan.maps[0].folder, "M");
}

}  // namespace
