// map2leveldata with folder arguments: each map folder, and each map folder
// of a campaign folder, converted by the same run as in a folder of its own,
// through that folder held open; one line per map, one summary, one prompt.
// Each converted map gets its page, and a campaign its index page,
// levels.html, unless --no-preview.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/console_window.h"
#include "page/index_page.h"
#include "page/level_page.h"
#include "platform/platform.h"
#include "run/conversion_driver.h"
#include "run/maps_summary.h"

constexpr int kCampaignConverted = 0;  // every map converted
constexpr int kCampaignFailed = 1;     // a map, a page or a folder did not
constexpr int kCampaignBadUsage = 2;

struct CampaignOptions {
  bool trace = false;    // each map's narration, as a run in its folder prints it
  bool preview = false;  // each map's leveldata.html, and a campaign's levels.html
  bool wait = true;      // the prompt and its word at the end
};

// One map of the run.
struct MapRun {
  std::string name;  // the folder as the console shows it
  RunReport run;
  bool converted = false;  // its leveldata.txt took its place
  std::string nextStep;    // what to do about its failure, or empty
  bool pageAsked = false;
  PageReport page;
  std::optional<Thumbnail> thumbnail;  // from its level file, with its page
};

// Where one map's layers come from and where its new files go: its folder
// on disk, or memory in the tests.
struct MapSource {
  std::string name;  // the folder as the console shows it
  LayerReader layers;
  NewFileOpener openLevel;
  // The level file just written, read back for its page; and the page.
  std::function<std::shared_ptr<std::istream>()> readLevel;
  NewFileOpener openPage;
  PageNames pageNames;
  std::string levelShown;  // the level file and the page as the console shows them
  std::string pageShown;
};

// A map's page, beside its level file.
constexpr std::string_view kPageName = "leveldata.html";

// One map: its run and its line on the console, counted in `tally`; then,
// with `options.preview`, its page. Its entry for levels.html is named
// `name`, its page linked from the folder `link` (a URL's path).
IndexEntry runAndReport(const MapSource& source, const std::string& name, const std::string& link,
                        const CampaignOptions& options, std::ostream& console, MapsTally& tally);

// The map in `folder`, held open, named `path` on the console.
MapSource diskMap(const Folder& folder, const std::filesystem::path& path);

// Converts one map, narrating on `console` when `options.trace`; with
// `options.preview` its page is read back and written too.
MapRun runMap(const MapSource& source, const CampaignOptions& options, std::ostream& console);

// The map's line: its name, then its run's line (run/run_line.h), then why
// its page was not written, if it was not.
std::string mapLine(const MapRun& map);

// The whole run; `arguments` excludes the program name. A console closed
// from the start is never waited for; a window of its own waits after a
// usage error. Returns the exit status.
int runCampaign(const std::vector<std::filesystem::path>& arguments, std::ostream& console,
                std::ostream& errors, std::istream& input, const ConsoleSetting& setting = {});
