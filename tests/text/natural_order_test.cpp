#include "text/natural_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each name of a list comes before the next, and never after it.
void expectOrdered(const std::vector<std::string>& ordered) {
  for (std::size_t i = 0; i + 1 < ordered.size(); ++i) {
    EXPECT_TRUE(naturalLess(ordered[i], ordered[i + 1])) << ordered[i] << " < " << ordered[i + 1];
    EXPECT_FALSE(naturalLess(ordered[i + 1], ordered[i])) << ordered[i + 1] << " < " << ordered[i];
  }
}

TEST(NaturalOrder, ReadsDigitRunsAsNumbersAndIgnoresCase) {
  expectOrdered({"",
                 "1",
                 "2",
                 "10",
                 "A",
                 "a",
                 "\xc3\xa9t\xc3\xa9",
                 "Level",
                 "level1",
                 "Level01a",
                 "Level1b",
                 "Level2",
                 "level02x",
                 "Level10",
                 "Level10a",
                 "Level99999999999999999999",
                 "Levels",
                 "Map",
                 "Z",
                 "z"});
  // Names that read alike still have one order, by their bytes.
  EXPECT_TRUE(naturalLess("Level01", "Level1"));
  EXPECT_FALSE(naturalLess("Level1", "Level01"));
  EXPECT_FALSE(naturalLess("Level1", "Level1"));
}

// Each row is in the order a person reads it; accented letters stand beside
// their base letter, in either case.
TEST(NaturalOrder, FoldsCaseAndAccentsBeyondAscii) {
  const std::vector<std::vector<std::string>> rows = {
      // French: "étape1" before "Étape2", both before "Zone3".
      {"\xc3\xa9tape1", "\xc3\x89tape2", "Zone3"},
      // German: "Ärger" with the a's, "Öl" with the o's, "Über" with the u's.
      {"Apfel", "\xc3\x84rger", "Birne", "\xc3\x96l", "Otto",
       "\xc3\x9c"
       "ber",
       "Ulme"},
      // Polish and Czech letters of Latin Extended-A.
      {"lody",
       "\xc5\x81\xc3\xb3"
       "d\xc5\xba",
       "lodzik", "sklep", "\xc5\xa0kola", "skup",
       "\xc5\xbd"
       "aba",
       "zebra"},
      // Accents decide only between names that are otherwise equal: by bytes.
      {"Cafe", "Caf\xc3\xa9", "cafe2"},
      // Greek and Cyrillic without regard to case.
      {"\xce\x91\xce\xbb\xcf\x86\xce\xb1", "\xce\xb2\xce\xae\xcf\x84\xce\xb1",
       "\xce\x93\xce\xac\xce\xbc\xce\xbc\xce\xb1"},
      {"\xd0\x90\xd1\x80\xd0\xba\xd0\xb0", "\xd0\xb1\xd0\xb0\xd1\x88\xd0\xbd\xd1\x8f",
       "\xd0\x92\xd0\xbe\xd0\xb4\xd0\xb0"},
      // Scripts without case keep their code points' order; invalid UTF-8 comes last.
      {"Level", "\xe6\x97\xa5\xe6\x9c\xac", "\xff"},
  };
  for (const auto& row : rows) expectOrdered(row);
}

TEST(NaturalOrder, TheBaseLetterOfEachFoldedCodePoint) {
  struct Case {
    std::uint32_t codePoint;
    std::uint32_t letter;
  };
  const Case cases[] = {{'A', 'a'},     {'Z', 'z'},     {'a', 'a'},      {0xc0, 'a'},
                        {0xc7, 'c'},    {0xd7, 0xd7},   {0xdf, 's'},     {0xe9, 'e'},
                        {0xf7, 0xf7},   {0xff, 'y'},    {0x100, 'a'},    {0x141, 'l'},
                        {0x152, 'o'},   {0x17e, 'z'},   {0x17f, 's'},    {0x391, 0x3b1},
                        {0x410, 0x430}, {0x401, 0x451}, {0x4e00, 0x4e00}};
  for (const Case& c : cases) EXPECT_EQ(sortLetter(c.codePoint), c.letter) << c.codePoint;
}

// Each range the order folds, at both of its ends, in both cases, and the
// code points just outside it, which stay as they are.
TEST(NaturalOrder, EachFoldedRangeAtBothEndsInBothCases) {
  struct Case {
    std::uint32_t codePoint;
    std::uint32_t letter;
  };
  const Case cases[] = {
      // ASCII: A to Z, a to z.
      {'@', '@'},
      {'A', 'a'},
      {'Z', 'z'},
      {'[', '['},
      {'`', '`'},
      {'a', 'a'},
      {'z', 'z'},
      {'{', '{'},
      // Latin-1 Supplement: À to Ý and ß, à to ý and ÿ; thorn is a letter
      // of its own, after z, as Unicode's collation table sorts it.
      {0xbf, 0xbf},
      {0xc0, 'a'},
      {0xde, 0xfe},
      {0xdf, 's'},
      {0xe0, 'a'},
      {0xfe, 0xfe},
      {0xff, 'y'},
      // Latin Extended-A: Ā ā to Ž ž and ſ.
      {0x100, 'a'},
      {0x101, 'a'},
      {0x17d, 'z'},
      {0x17e, 'z'},
      {0x17f, 's'},
      {0x180, 0x180},
      // Greek: Α to Ω become α to ω, which stay, and so does every capital
      // Unicode folds, past the ranges of the basic letters too.
      {0x390, 0x390},
      {0x391, 0x3b1},
      {0x3a9, 0x3c9},
      {0x3b1, 0x3b1},
      {0x3c9, 0x3c9},
      // Cyrillic: Ѐ to Џ become ѐ to џ, А to Я become а to я; the small ones stay.
      {0x3ff, 0x37d},
      {0x400, 0x450},
      {0x40f, 0x45f},
      {0x410, 0x430},
      {0x42f, 0x44f},
      {0x430, 0x430},
      {0x44f, 0x44f},
      {0x450, 0x450},
      {0x45f, 0x45f},
      {0x460, 0x461},
      {0x461, 0x461}};
  for (const Case& c : cases) EXPECT_EQ(sortLetter(c.codePoint), c.letter) << c.codePoint;
}

}  // namespace
