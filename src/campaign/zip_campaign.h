// map2leveldata with a zip: the maps a zip holds, found as in a dropped
// folder (zip/zip_maps.h), each converted by the same run as a map folder's,
// its layers read from the zip one map at a time; their level files and
// pages, and levels.html, go into a new zip beside it, "Campaign
// leveldata.zip", deflated a file at a time. The zip given is never
// changed. The new zip replaces only a zip this tool made, and only once it
// is whole; a map that fails has its line and nothing in the new zip.
// Memory: the zip's directory, one map's layers and files, and the new
// zip's directory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

#include "campaign/campaign_run.h"

// Whether a file named on the command line is taken for a zip: ".zip" in any case.
bool isZipName(const std::filesystem::path& path);

// "Campaign leveldata.zip" for "Campaign.zip".
std::filesystem::path portedZipName(const std::filesystem::path& zip);

// Converts the maps of the zip at `path`, with their lines on `console`
// and their counts in `tally`, and writes the ported zip beside it.
void runZip(const std::filesystem::path& path, const CampaignOptions& options,
            std::ostream& console, MapsTally& tally);
