/*
 * Converts the map folders named on the command line and reports on them. runCampaign parses the
 * arguments and gives each operand to runFolder, which tells a map from a campaign or a folder
 * without a map; runAndReport then takes one map through runMap and prints its mapLine. One Tally
 * is passed by reference through these calls and yields the closing summary and the exit status.
 * Index entries travel back up, so a campaign's index page is written only after its last map has
 * been run.
 */
#include "app/campaign_run.h"

#include "campaign/index_page.h"
#include "campaign/map_folders.h"
#include "cli/options.h"
#include "files/new_file.h"
#include "level/level_format.h"
#include "platform/platform.h"
#include "text/exit_word.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "Usage: map2leveldata [OPTIONS] [FOLDER...]\n"
    "Converts the map in each FOLDER, and in each map folder of a campaign FOLDER, into the\n"
    "leveldata.txt beside its layers. With no argument at all it converts the map in this\n"
    "folder and narrates every cell.\n"
    "  --trace    narrate every cell of every map, as a run in its folder does\n"
    "  --preview  draw each map's leveldata.html too, and a campaign's levels.html\n"
    "  --no-wait  end without waiting for a letter and ENTER\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "On Windows, drop map folders or a campaign folder onto map2leveldata.exe.\n";

constexpr OptionSpec kOptions[] = {
    {"--help", "-h", ""},  {"--version", "", ""}, {"--trace", "", ""},
    {"--preview", "", ""}, {"--no-wait", "", ""},
};

constexpr std::string_view kPageName = "leveldata.html";

// Strips trailing CR and LF in any mix, so that a message can stand inside a longer line:
// "failed\r\n" becomes "failed". Empty text stays empty.
std::string withoutLineEnd(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// Only a count of exactly 1 takes the singular: 0 gives "0 maps" and 1200 gives "1,200 maps".
std::string plural(std::int64_t count, const char* one, const char* many) {
  return withSeparators(count) + " " + (count == 1 ? one : many);
}

struct Tally {
  std::int64_t converted = 0;
  std::int64_t failed = 0;
  // Counts named folders, not maps: a missing, unreadable or plain-file operand adds one here too.
  std::int64_t noMap = 0;
  std::int64_t pagesFailed = 0;  // map pages and index pages not written
};

// One map: its run, then with --preview its page and its index entry.
IndexEntry runAndReport(const fs::path& folder, const CampaignOptions& options,
                        std::ostream& console, Tally& tally) {
  MapRun map = runMap(diskMap(folder), options, console);
  console << mapLine(map) << "\n";
  // Flushed so that this map's line shows before the next map's run begins.
  console.flush();
  (map.converted ? tally.converted : tally.failed) += 1;
  // pageAsked is set only for a converted map, so a map whose conversion failed is counted once,
  // under failed, and not here as well.
  if (map.pageAsked && !map.page.written) ++tally.pagesFailed;
  IndexEntry entry;
  entry.name = folderName(folder);
  entry.converted = map.converted;
  entry.message = map.converted ? "" : withoutLineEnd(map.run.message);
  // Asks how the run ended, not whether the map converted: a run can complete and still not get
  // its file in place, and its cell counts can be compared all the same.
  if (map.run.end == RunEnd::Completed) {
    entry.warning = cellCountWarning(map.run.totals, map.run.geometry);
  }
  entry.geometry = map.run.geometry;
  entry.totals = map.run.totals;
  // Without a written page the link stays unset, so the index does not point to a page this run
  // failed to make.
  if (map.page.written) entry.pageLink = pageLink(folder, kPageName);
  entry.thumbnail = std::move(map.thumbnail);
  return entry;
}

// Map and Campaign return from inside the switch. The other kinds print their reason and break, to
// share the noMap increment at the end; a new kind has to choose one of the two ways out.
void runFolder(const fs::path& folder, const CampaignOptions& options, std::ostream& console,
               Tally& tally) {
  const FolderContents contents = folderContents(folder);
  const std::string name = consoleText(folder);
  switch (contents.kind) {
    case FolderKind::Map: runAndReport(folder, options, console, tally); return;
    case FolderKind::Campaign: {
      std::vector<IndexEntry> entries;
      for (const fs::path& map : contents.maps) {
        // A failed map gets an entry as well, with its message, so the index lists the campaign's
        // maps in the order they were run.
        entries.push_back(runAndReport(map, options, console, tally));
      }
      if (options.preview) {
        std::string message;
        // The message is printed on success and failure alike; only a failure is counted.
        if (!writeIndexPage(folder, entries, message)) ++tally.pagesFailed;
        console << message << "\n";
      }
      return;
    }
    case FolderKind::NoMap:
      console << name << ": no map here: it holds no Surf.map, and no folder in it does\n";
      break;
    case FolderKind::Missing: console << name << ": there is no such folder\n"; break;
    case FolderKind::NotAFolder: console << name << ": this is a file, not a map folder\n"; break;
    case FolderKind::Unreadable:
      console << name << ": it cannot be read: " << contents.reason << "\n";
      break;
  }
  ++tally.noMap;
}

}  // namespace

std::string withSeparators(std::int64_t value) {
  const bool negative = value < 0;
  std::string digits = std::to_string(value);
  // The sign is cut from the text instead of negating the value, because the lowest 64-bit integer
  // has no positive counterpart.
  if (negative) digits.erase(0, 1);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before a digit when the digits left, that one included, are a multiple of
    // three. In "1234567" this holds at i = 1 (6 left) and i = 4 (3 left), giving "1,234,567"; the
    // test for i > 0 keeps "123" from becoming ",123".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

// An empty result means that the counts agree, and callers test for that. With 190 cells under a
// 20 x 10 header it reads "Surf.map holds 190 cells, its header says 20 x 10 = 200".
std::string cellCountWarning(const ConversionTotals& totals, const GridGeometry& geometry) {
  if (totals.cells == totals.headerCells) return {};
  return "Surf.map holds " + withSeparators(totals.cells) + " cells, its header says " +
         std::to_string(geometry.sourceWidth) + " x " + std::to_string(geometry.sourceHeight) +
         " = " + withSeparators(totals.headerCells);
}

MapSource diskMap(const fs::path& folder) {
  return {folder, diskLayerReader(folder), openNewFileOnDisk};
}

MapRun runMap(const MapSource& source, const CampaignOptions& options, std::ostream& console) {
  MapRun map;
  const fs::path& folder = source.folder;
  map.folder = folder;
  map.name = consoleText(folder);
  const fs::path level = folder / kLevelFileName;
  if (options.trace) {
    console << "==> " << map.name << " <==\n";
    console.flush();
  }
  // Without --trace the run gets a null console and narrates nothing. The input is null in both
  // cases, which goes with waitAtEnd being false: the single prompt for the whole campaign is left
  // to runCampaign.
  const RunIo io{
      source.layers,       source.openFile, level, options.trace ? &console : nullptr, nullptr,
      /*waitAtEnd=*/false,
      /*countTotals=*/true};
  map.run = runConversion(io);
  // A run-ending message has no line end; the next line starts on its own.
  if (options.trace && map.run.end != RunEnd::Completed) console << "\n";
  // Both tests are needed: a run that reached its end may still have failed to put the new
  // leveldata.txt in place.
  map.converted = map.run.end == RunEnd::Completed && map.run.levelFile == FileEnd::InPlace;
  // The page is drawn from the level file read back from the folder. After a failed conversion
  // that could be an older file, so no page is attempted then.
  if (options.preview && map.converted) {
    map.pageAsked = true;
    LevelFile read;
    // When the file cannot be read back, the reason lands in map.page.message, from which mapLine
    // takes its "no page" text.
    if (readLevelForPreview(level, read, map.page.message)) {
      map.page = writePreviewFor(read, level, folder / kPageName);
      map.thumbnail = makeThumbnail(read);
    }
  }
  return map;
}

std::string mapLine(const MapRun& map) {
  const RunReport& run = map.run;
  if (!map.converted) return map.name + ": " + withoutLineEnd(run.message);
  const GridGeometry& g = run.geometry;
  const ConversionTotals& t = run.totals;
  std::string line = map.name + ": converted, " + std::to_string(g.sourceWidth) + " x " +
                     std::to_string(g.sourceHeight) + " cells on a grid of " +
                     std::to_string(g.side) + " x " + std::to_string(g.side) + ", " +
                     plural(t.crystals, "crystal", "crystals") + ", " + withSeparators(t.ore) +
                     " ore, " + plural(t.landslideEntries, "landslide entry", "landslide entries") +
                     ", " + plural(t.lavaSpreadEntries, "lava-spread entry", "lava-spread entries");
  if (const std::string warning = cellCountWarning(t, g); !warning.empty()) {
    line += "; warning: " + warning;
  }
  if (map.pageAsked && !map.page.written) line += "; no page: " + withoutLineEnd(map.page.message);
  return line;
}

// Usage errors go to the error stream and end with kCampaignBadUsage. --help is tested before
// --version, and both return before any folder is touched.
int runCampaign(const std::vector<fs::path>& arguments, std::ostream& console, std::ostream& errors,
                std::istream& input) {
  CommandLine line;
  std::string error;
  if (!parseCommandLine(arguments, kOptions, line, error)) {
    errors << "map2leveldata: " << error << "\n" << kUsage;
    return kCampaignBadUsage;
  }
  if (hasOption(line, "--help")) {
    console << kUsage;
    return kCampaignConverted;
  }
  if (hasOption(line, "--version")) {
    console << "map2leveldata " << programVersion() << "\n";
    return kCampaignConverted;
  }
  // Reached when only options were given, such as --trace alone; main handles an empty argument
  // list itself and does not call this function for it.
  if (line.operands.empty()) {
    errors << "map2leveldata: name the map folders to convert, or give no argument at all to "
              "convert the map in this folder\n"
           << kUsage;
    return kCampaignBadUsage;
  }
  CampaignOptions options;
  options.trace = hasOption(line, "--trace");
  options.preview = hasOption(line, "--preview");
  options.wait = !hasOption(line, "--no-wait");

  Tally tally;
  // A folder that fails does not stop the ones after it; the outcome is only added to the tally.
  for (const fs::path& folder : line.operands) runFolder(folder, options, console, tally);
  console << plural(tally.converted, "map", "maps") << " converted, "
          << withSeparators(tally.failed) << " failed";
  // The further parts appear only when their counts are above zero, for example "3 maps converted,
  // 0 failed; 1 page was not written."
  if (tally.noMap > 0) {
    console << "; " << plural(tally.noMap, "folder holds", "folders hold") << " no map";
  }
  if (tally.pagesFailed > 0) {
    console << "; " << plural(tally.pagesFailed, "page was", "pages were") << " not written";
  }
  console << ".\n";
  console.flush();
  if (options.wait) promptAndWait(console, input);
  // One failed map, folder without a map or unwritten page is enough for kCampaignFailed, even if
  // other maps converted. A cell-count warning alone does not change the status.
  const bool allDone = tally.failed == 0 && tally.noMap == 0 && tally.pagesFailed == 0;
  return allDone ? kCampaignConverted : kCampaignFailed;
}
