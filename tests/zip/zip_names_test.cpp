/*
 * Checks how safeEntryNames turns a list of wanted paths into zip entry names, one result for each
 * path and in the same order. The first test gives each path a list of its own, so only the
 * rewriting of its parts shows. The second passes one list in a single call, because there a
 * result also depends on the paths before it.
 */
#include "zip/zip_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct NameCase {
  const char* given;
  const char* inZip;
};

// Each name alone, as a campaign folder's map would give it: what a Windows,
// Mac or Linux extractor would misplace or refuse, rewritten by hand.
TEST(SafeEntryNames, EachUnsafePartIsRewritten) {
  // A backslash does not split a path: it becomes an underscore, so "..\..\AppData" stays one part
  // and keeps its dots, while a part that is just ".." becomes "_". The two bytes of a C1 control
  // give one underscore, not two.
  const std::vector<NameCase> cases = {
      {"Level1/leveldata.txt", "Level1/leveldata.txt"},
      {"..\\..\\AppData\\Roaming\\Startup/leveldata.txt",
       ".._.._AppData_Roaming_Startup/leveldata.txt"},
      {"../leveldata.txt", "_/leveldata.txt"},
      {"./a/./leveldata.txt", "_/a/_/leveldata.txt"},
      {"/etc/leveldata.txt", "etc/leveldata.txt"},
      {"a//leveldata.txt", "a/_/leveldata.txt"},
      {"a:b/leveldata.txt", "a_b/leveldata.txt"},
      {"C:/leveldata.txt", "C_/leveldata.txt"},
      {"tab\there/leveldata.txt", "tab_here/leveldata.txt"},
      {"esc\x1b[2J/leveldata.txt", "esc_[2J/leveldata.txt"},
      {"del\x7f/leveldata.txt", "del_/leveldata.txt"},
      {"c1\xc2\x9b/leveldata.txt", "c1_/leveldata.txt"},
      {"bad\xff/leveldata.txt", "bad_/leveldata.txt"},
      {"<a>|\"?*/leveldata.txt", "_a_____/leveldata.txt"},
      {"CON/leveldata.txt", "_CON/leveldata.txt"},
      {"con.txt/leveldata.txt", "_con.txt/leveldata.txt"},
      {"Aux/leveldata.txt", "_Aux/leveldata.txt"},
      {"nul.tar.gz/leveldata.txt", "_nul.tar.gz/leveldata.txt"},
      {"COM1/leveldata.txt", "_COM1/leveldata.txt"},
      {"lpt9.map/leveldata.txt", "_lpt9.map/leveldata.txt"},
      {"COM0/leveldata.txt", "COM0/leveldata.txt"},
      {"COM10/leveldata.txt", "COM10/leveldata.txt"},
      {"CONSOLE/leveldata.txt", "CONSOLE/leveldata.txt"},
      {"Level1./leveldata.txt", "Level1_/leveldata.txt"},
      {"Level1 . /leveldata.txt", "Level1___/leveldata.txt"},
      {" Level1/leveldata.txt", " Level1/leveldata.txt"},
      {"Étape \xe2\x80\x94 2/leveldata.txt", "Étape \xe2\x80\x94 2/leveldata.txt"},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(safeEntryNames({c.given}), std::vector<std::string>{c.inZip}) << c.given;
  }
}

// Names that are one file on a case-blind disk, or that the rewriting made
// one, each get a folder of their own; a folder keeps one name for all its files.
TEST(SafeEntryNames, NamesOneOnACaseBlindDiskAreToldApart) {
  // Order matters: the first spelling keeps its name and later ones get a number. "Campaign/C"
  // follows "campaign/B" to show that it still goes back to the folder of "Campaign/A".
  const std::vector<std::string> given = {
      "Level1/leveldata.txt",     "level1/leveldata.txt",     "LEVEL1/leveldata.txt",
      "Level1./leveldata.txt",    "Level1_/leveldata.txt",    "level1 (2)/leveldata.txt",
      "Étape/leveldata.txt",      "étape/leveldata.txt",      "ΑΒΓ/leveldata.txt",
      "αβγ/leveldata.txt",        "Дом/leveldata.txt",        "дом/leveldata.txt",
      "Campaign/A/leveldata.txt", "campaign/B/leveldata.txt", "Campaign/C/leveldata.txt"};
  // "LEVEL1" finds "Level1" and "level1 (2)" taken, so it gets (3). The given "level1 (2)" meets
  // the name made for the second entry and becomes "level1 (2) (2)".
  const std::vector<std::string> expected = {
      "Level1/leveldata.txt",      "level1 (2)/leveldata.txt",
      "LEVEL1 (3)/leveldata.txt",  "Level1_/leveldata.txt",
      "Level1_ (2)/leveldata.txt", "level1 (2) (2)/leveldata.txt",
      "Étape/leveldata.txt",       "étape (2)/leveldata.txt",
      "ΑΒΓ/leveldata.txt",         "αβγ (2)/leveldata.txt",
      "Дом/leveldata.txt",         "дом (2)/leveldata.txt",
      "Campaign/A/leveldata.txt",  "campaign (2)/B/leveldata.txt",
      "Campaign/C/leveldata.txt"};
  EXPECT_EQ(safeEntryNames(given), expected);
}

}  // namespace
