// How a list of maps went, in one line: the campaign's console ends with it,
// and every page that lists maps (a campaign's levels.html and the
// converter page's list) heads its cards with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "page/index_page.h"

// What a campaign run counts as it goes, for the console's summary.
struct MapsTally {
  std::int64_t converted = 0;
  std::int64_t needLook = 0;  // converted maps with cells that need a look
  std::int64_t failed = 0;
  std::int64_t noMap = 0;       // folders, or names of nothing, that hold no map
  std::int64_t notFolders = 0;  // files named where a folder was to be
  std::int64_t passedOver = 0;
  std::int64_t pagesFailed = 0;  // map pages and index pages not written
  std::int64_t zipsFailed = 0;   // zips that could not be read, or ported zips not written
};

// "2 maps converted, 1 failed; 1 map has cells that need a look; 1 folder
// holds no map; 1 file is no map folder; 1 zip failed.\n", each count after the first
// only when it is not 0.
std::string campaignSummary(const MapsTally& tally);

// What a page lists: how many maps it lists and how many converted, and
// how many cells need a look in how many of them.
struct ListedMaps {
  std::int64_t converted = 0;
  std::int64_t maps = 0;
  std::int64_t looks = 0;
  std::int64_t mapsWithLooks = 0;
};

// "3 of 4 maps converted; 7 cells in 2 maps need a look", the looks only
// when there are some.
std::string listSummary(const ListedMaps& listed);

// The same counted from a list's entries.
ListedMaps listedMaps(const std::vector<IndexEntry>& entries);
