/*
 * Words the outcome of many maps as one line. listedMaps counts a page's entries into the
 * ListedMaps that listSummary words, while campaignSummary takes a MapsTally that its caller has
 * counted.
 */
#include "run/maps_summary.h"

#include "text/counted.h"

std::string campaignSummary(const MapsTally& tally) {
  // Converted and failed are stated even at 0; the clauses below appear only for counts above 0.
  std::string line = counted(tally.converted, "map", "maps") + " converted, " +
                     withSeparators(tally.failed) + " failed";
  if (tally.needLook > 0) {
    line += "; " + counted(tally.needLook, "map has", "maps have") + " cells that need a look";
  }
  if (tally.noMap > 0) {
    line += "; " + counted(tally.noMap, "folder holds", "folders hold") + " no map";
  }
  if (tally.notFolders > 0) {
    line += "; " + counted(tally.notFolders, "file is no map folder", "files are no map folders");
  }
  if (tally.passedOver > 0) {
    line += "; " + counted(tally.passedOver, "folder was", "folders were") + " passed over";
  }
  if (tally.zipsFailed > 0) {
    line += "; " + counted(tally.zipsFailed, "zip", "zips") + " failed";
  }
  if (tally.pagesFailed > 0) {
    line += "; " + counted(tally.pagesFailed, "page was", "pages were") + " not written";
  }
  return line + ".\n";
}

std::string listSummary(const ListedMaps& listed) {
  std::string line = withSeparators(listed.converted) + " of " +
                     counted(listed.maps, "map", "maps") + " converted";
  if (listed.looks == 0) return line;
  // The verb follows the number of cells, not maps: 1 cell in 1 map needs a look, 2 cells in 1 map
  // need one.
  return line + "; " + counted(listed.looks, "cell", "cells") + " in " +
         counted(listed.mapsWithLooks, "map", "maps") + (listed.looks == 1 ? " needs" : " need") +
         " a look";
}

ListedMaps listedMaps(const std::vector<IndexEntry>& entries) {
  ListedMaps listed;
  for (const IndexEntry& entry : entries) {
    ++listed.maps;
    if (entry.status == IndexStatus::Converted) ++listed.converted;
    // Cells are summed but maps counted once: entries with 3, 0 and 4 looks give 7 looks in 2
    // maps.
    listed.looks += entry.looks;
    if (entry.looks > 0) ++listed.mapsWithLooks;
  }
  return listed;
}
