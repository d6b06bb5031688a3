/*
 * Holds two summary texts to their exact characters, one for a campaign's tally and one for a list
 * of maps. Tables pair counts with the expected sentence, covering singular and plural forms,
 * thousands commas and left-out clauses. A last test checks how a list's counts are added up from
 * its entries.
 */
#include "run/maps_summary.h"

#include <gtest/gtest.h>

namespace {

struct SummaryCase {
  const char* what;
  // Filled by position, and not in the sentence's order: the second value is the maps with looks
  // and the third the failures, so {1200, 2, 3, ...} reads "3 failed; 2 maps have cells".
  MapsTally tally;
  const char* line;
};

// Each count after the first is said only when it is not 0, in this order.
const SummaryCase kCampaignCases[] = {
    {"nothing at all", {}, "0 maps converted, 0 failed.\n"},
    {"one map", {1, 0, 0, 0, 0, 0, 0}, "1 map converted, 0 failed.\n"},
    {"every count once",
     {1, 1, 1, 1, 1, 1, 1},
     "1 map converted, 1 failed; 1 map has cells that need a look; 1 folder holds no map; 1 "
     "file is no map folder; 1 folder was passed over; 1 page was not written.\n"},
    {"many of each",
     {1200, 2, 3, 4, 7, 5, 6},
     "1,200 maps converted, 3 failed; 2 maps have cells that need a look; 4 folders hold no map; "
     "7 files are no map folders; 5 folders were passed over; 6 pages were not written.\n"},
};

TEST(MapsSummary, TheCampaignConsoleSaysEveryCountThatIsNotNothing) {
  for (const SummaryCase& c : kCampaignCases) EXPECT_EQ(campaignSummary(c.tally), c.line) << c.what;
}

struct ListCase {
  ListedMaps listed;
  const char* line;
};

// The noun after the first pair follows the total, not the converted count: 1 of 1 gives "map", 1
// of 2 gives "maps".
const ListCase kListCases[] = {
    {{0, 0, 0, 0}, "0 of 0 maps converted"},
    {{1, 1, 0, 0}, "1 of 1 map converted"},
    {{1, 2, 1, 1}, "1 of 2 maps converted; 1 cell in 1 map needs a look"},
    {{3, 4, 7, 2}, "3 of 4 maps converted; 7 cells in 2 maps need a look"},
    {{1000, 1001, 2500, 1000},
     "1,000 of 1,001 maps converted; 2,500 cells in 1,000 maps need a look"},
};

TEST(MapsSummary, AListOfMapsSaysHowManyConvertedAndWhereCellsNeedALook) {
  for (const ListCase& c : kListCases) EXPECT_EQ(listSummary(c.listed), c.line);
}

// All four entries count as maps whatever their status. Looks add up as 3 + 0 + 0 + 2 = 5 over two
// entries, which relies on looks starting at 0 in a new entry.
TEST(MapsSummary, AListIsCountedFromItsEntries) {
  std::vector<IndexEntry> entries(4);
  entries[0].status = IndexStatus::Converted;
  entries[0].looks = 3;
  entries[1].status = IndexStatus::Converted;
  entries[2].status = IndexStatus::PassedOver;
  entries[3].status = IndexStatus::Failed;  // a level file not put in place still counts its cells
  entries[3].looks = 2;
  const ListedMaps listed = listedMaps(entries);
  EXPECT_EQ(listed.converted, 2);
  EXPECT_EQ(listed.maps, 4);
  EXPECT_EQ(listed.looks, 5);
  EXPECT_EQ(listed.mapsWithLooks, 2);
}

}  // namespace
