/*
 * Checks safeEntryNames, which takes the names meant for one zip and returns them in the same
 * order, changed where an extractor would trip over them. The tests go from names given alone,
 * through the length limit and pairs of look-alike folders, to one long list where the changes
 * meet. Names in one call affect each other: the first to claim a folder keeps its spelling, and a
 * later folder that some disk would merge with it gets a number such as " (2)". Expected names are
 * written out or built from literals, not computed by the code under test.
 */
#include "zip/zip_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A name as handed in and the name expected back, both with "/" between parts.
struct NameCase {
  const char* given;
  const char* inZip;
};

// Each name alone, as a campaign folder's map would give it: what a Windows,
// Mac or Linux extractor would misplace or refuse, rewritten by hand.
TEST(SafeEntryNames, EachUnsafePartIsRewritten) {
  // The slash splits a name into parts, and a backslash is just a character to replace. Each bad
  // character becomes one underscore, so <a>|"?* turns into _a_____, and the two bytes C2 9B, one
  // control character, into a single one. Dots and spaces at a part's end are replaced one by one:
  // "Level1 . " ends in three underscores. Device names get an underscore in front, judged by what
  // stands before the first dot, so nul.tar.gz counts and COM10 does not.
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
      {"COM0/leveldata.txt", "_COM0/leveldata.txt"},
      {"lpt0/leveldata.txt", "_lpt0/leveldata.txt"},
      {"COM\xc2\xb9/leveldata.txt", "_COM\xc2\xb9/leveldata.txt"},
      {"com\xc2\xb2.txt/leveldata.txt", "_com\xc2\xb2.txt/leveldata.txt"},
      {"LPT\xc2\xb3/leveldata.txt", "_LPT\xc2\xb3/leveldata.txt"},
      {"COM\xe2\x81\xb4/leveldata.txt", "COM\xe2\x81\xb4/leveldata.txt"},  // no COM⁴ on Windows
      {"CONIN$/leveldata.txt", "_CONIN$/leveldata.txt"},
      {"conout$.log/leveldata.txt", "_conout$.log/leveldata.txt"},
      {"CON .txt/leveldata.txt", "_CON .txt/leveldata.txt"},
      {"COM10/leveldata.txt", "COM10/leveldata.txt"},
      {"CONSOLE/leveldata.txt", "CONSOLE/leveldata.txt"},
      {"Level1./leveldata.txt", "Level1_/leveldata.txt"},
      {"Level1 . /leveldata.txt", "Level1___/leveldata.txt"},
      {" Level1/leveldata.txt", " Level1/leveldata.txt"},
      {"Étape \xe2\x80\x94 2/leveldata.txt", "Étape \xe2\x80\x94 2/leveldata.txt"},
  };
  for (const NameCase& c : cases) {
    // One call for each row, so no number added for a twin can come from another row's name.
    EXPECT_EQ(safeEntryNames({c.given}), std::vector<std::string>{c.inZip}) << c.given;
  }
}

// A part longer than a disk takes is cut at a character, and so is a twin
// of one at the longest before its " (2)".
TEST(SafeEntryNames, APartStaysWithin255Bytes) {
  const std::string longest(255, 'a');
  EXPECT_EQ(safeEntryNames({std::string(260, 'a') + "/leveldata.txt"}),
            std::vector<std::string>{longest + "/leveldata.txt"});
  std::string accents, capitals;  // 127 two-byte letters and one more byte: 255 bytes
  // The loop spells the same letters twice, small é (C3 A9) and capital É (C3 89), so the two
  // folders differ only in case and the second must be numbered.
  for (int i = 0; i < 127; ++i) {
    accents += "\xc3\xa9";
    capitals += "\xc3\x89";
  }
  const std::vector<std::string> named =
      safeEntryNames({accents + "x/leveldata.txt", capitals + "X/leveldata.txt"});
  // 251 bytes would split a letter: 125 letters, then " (2)", 254 bytes in all.
  EXPECT_EQ(named, (std::vector<std::string>{accents + "x/leveldata.txt",
                                             capitals.substr(0, 250) + " (2)/leveldata.txt"}));
  // With one-byte letters the cut can use all the room: 251 letters and the four bytes of " (2)"
  // make 255.
  EXPECT_EQ(safeEntryNames({longest + "/leveldata.txt", std::string(255, 'A') + "/leveldata.txt"}),
            (std::vector<std::string>{longest + "/leveldata.txt",
                                      std::string(251, 'A') + " (2)/leveldata.txt"}));
}

// Two folder names given in one call, and whether the second must be told apart from the first.
struct TwinCase {
  const char* what;
  const char* first;
  const char* second;
  // False rows guard against folding too much: é must not match a bare e, nor the fi ligature the
  // two letters f and i.
  bool twins;
};

// Pairs that Windows (by upper-casing), macOS (by case folding) or APFS (by
// canonical decomposition) takes for one folder, and pairs no disk does.
const TwinCase kTwinCases[] = {
    {"Ukrainian", "\xd2\x90\xd1\x80\xd0\xbe\xd1\x82", "\xd2\x91\xd1\x80\xd0\xbe\xd1\x82", true},
    {"Vietnamese", "H\xe1\xba\xa1 Long", "H\xe1\xba\xa0 Long", true},
    {"Greek with tonos", "\xce\x8c\xcf\x81\xce\xbf\xcf\x82", "\xcf\x8c\xcf\x81\xce\xbf\xcf\x82",
     true},
    {"fullwidth", "\xef\xbc\xac\xef\xbd\x85\xef\xbd\x96\xef\xbd\x85\xef\xbd\x8c",
     "\xef\xbc\xac\xef\xbc\xa5\xef\xbc\xb6\xef\xbc\xa5\xef\xbc\xac", true},
    {"Armenian", "\xd4\xb1\xd5\xa2", "\xd5\xa1\xd5\xa2", true},
    {"composed and decomposed", "Caf\xc3\xa9", "Cafe\xcc\x81", true},
    {"the Kelvin sign",
     "\xe2\x84\xaa"
     "eep",
     "keep", true},
    {"dotless i by upper-casing", "KIRMIZI", "k\xc4\xb1rm\xc4\xb1z\xc4\xb1", true},
    {"long s", "MASS", "ma\xc5\xbf\xc5\xbf", true},
    {"micro and mu", "\xc2\xb5", "\xce\x9c", true},
    {"final sigma", "\xce\x9a\xce\x9f\xce\xa3\xce\x9c\xce\x9f\xce\xa3",
     "\xce\xba\xce\xbf\xcf\x83\xce\xbc\xce\xbf\xcf\x82", true},
    {"marks in either order", "a\xcc\x81\xcc\xa3", "a\xcc\xa3\xcc\x81", true},
    {"Hangul composed and in its letters", "\xea\xb0\x80", "\xe1\x84\x80\xe1\x85\xa1", true},
    {"an accent is not case", "e", "\xc3\xa9", false},
    {"other letters", "Level1", "Level2", false},
    {"a ligature is not its letters", "\xef\xac\x81le", "file", false},
    {"a mark more", "a", "a\xcc\x81", false},
};

TEST(SafeEntryNames, TwinsOnAnyDiskAreToldApartAndOthersKept) {
  for (const TwinCase& c : kTwinCases) {
    // Only the second name ever changes, and it keeps its own spelling before the number: "Level1"
    // beside "Level2" stays as it is, while "keep" after its Kelvin-sign twin becomes "keep (2)".
    const std::string second = std::string(c.second) + (c.twins ? " (2)" : "");
    EXPECT_EQ(safeEntryNames({std::string(c.first) + "/leveldata.txt",
                              std::string(c.second) + "/leveldata.txt"}),
              (std::vector<std::string>{std::string(c.first) + "/leveldata.txt",
                                        second + "/leveldata.txt"}))
        << c.what;
  }
}

// Names that are one file on a case-blind disk, or that the rewriting made
// one, each get a folder of their own; a folder keeps one name for all its files.
TEST(SafeEntryNames, NamesOneOnACaseBlindDiskAreToldApart) {
  // The order matters, as an earlier name has first claim. "Level1." comes before "Level1_", so
  // the rewritten one takes "Level1_" and the name that needed no rewriting gets the number.
  const std::vector<std::string> given = {
      "Level1/leveldata.txt",     "level1/leveldata.txt",     "LEVEL1/leveldata.txt",
      "Level1./leveldata.txt",    "Level1_/leveldata.txt",    "level1 (2)/leveldata.txt",
      "Étape/leveldata.txt",      "étape/leveldata.txt",      "ΑΒΓ/leveldata.txt",
      "αβγ/leveldata.txt",        "Дом/leveldata.txt",        "дом/leveldata.txt",
      "Campaign/A/leveldata.txt", "campaign/B/leveldata.txt", "Campaign/C/leveldata.txt"};
  // Added numbers must not collide either. "level1" takes "level1 (2)", so "LEVEL1" moves on to
  // (3), and the folder that was really given as "level1 (2)" becomes "level1 (2) (2)". Upper
  // folders are matched too: "campaign/B" moves to "campaign (2)", while "Campaign/C" goes back to
  // the folder that "Campaign/A" opened.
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
