#include "campaign/campaign_run.h"

#include "campaign/map_folders.h"
#include "campaign/zip_campaign.h"
#include "cli/options.h"
#include "files/file_input.h"
#include "files/layer_files.h"
#include "files/new_file.h"
#include "files/page_names.h"
#include "input/map_folder_names.h"
#include "level/level_format.h"
#include "run/maps_summary.h"
#include "run/next_step.h"
#include "run/run_entry.h"
#include "run/run_line.h"
#include "text/counted.h"
#include "text/exit_word.h"
#include "text/line_fit.h"
#include "text/stream_bytes.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "Usage: map2leveldata [OPTIONS] [FOLDER|ZIP...]\n"
    "Converts the map in each FOLDER, and in each map folder of a campaign FOLDER,\n"
    "into the leveldata.txt beside its layers, and draws each map's page,\n"
    "leveldata.html, and a campaign's page of all its maps, levels.html. The maps\n"
    "of a ZIP, Campaign.zip, get theirs in a new zip beside it, Campaign\n"
    "leveldata.zip. With no argument at all it converts the map in this folder and\n"
    "narrates every cell.\n"
    "  --trace       narrate every cell of every map, as a run in its folder does\n"
    "  --no-preview  write the level files only, and no pages\n"
    "  --no-wait     end without waiting for a letter and ENTER\n"
    "  --help        show this text\n"
    "  --version     show the version\n"
    "On Windows, drop map folders, campaign folders or zips onto map2leveldata.exe.\n";

// --preview was needed for the pages once; it is the default now, and
// scripts that pass it still work.
constexpr OptionSpec kOptions[] = {
    {"--help", "-h", ""},  {"--version", "", ""},    {"--trace", "", ""},
    {"--preview", "", ""}, {"--no-preview", "", ""}, {"--no-wait", "", ""},
};

// A folder as the console names it; an empty name shows as one.
std::string shownName(const fs::path& folder) {
  return folder.empty() ? std::string("\"\" (an empty name)") : consoleText(folder);
}

// A map as its line names it: by its path from the folder named or dropped,
// starting with that folder's own name (a drop gives a whole path, which
// would wrap the line), so that two campaigns' maps stay apart.
std::string mapName(const fs::path& named, const fs::path& relative = {}) {
  const fs::path own = ownFolderName(named);
  const fs::path& start = own.empty() ? named : own;
  return shownName(relative.empty() ? start : start / relative);
}

// A map folder's place in the campaign as a URL's path: its names in UTF-8,
// joined by "/" on every system.
std::string urlPath(const fs::path& relative) {
  std::string path;
  for (const fs::path& name : relative) {
    if (!path.empty()) path += '/';
    path += utf8Text(name);
  }
  return path;
}

// A map's further lines start two blanks in, and a line that continues one
// of them four.
constexpr std::string_view kFurtherIndent = "  ";
constexpr std::string_view kContinuedIndent = "    ";

// A further line of a map's. (Built by appending: GCC 12 takes "  " + text
// for an overlapping copy.)
std::string indented(const std::string& text) {
  std::string line(kFurtherIndent);
  line += text;
  return line;
}

// A converted map's line as the console shows it, each part on its own
// line, so that no part's place hangs on the length of the map's name:
// within 120 columns for names of 20 characters, and joined again, each
// line end and its indent read as a blank, it is the map's one line.
std::string convertedLines(const std::string& name, const RunLineParts& parts,
                           const std::string& noPage) {
  std::vector<std::string> rest = {parts.counts};
  if (!parts.looks.empty()) rest.push_back(parts.looks);
  const std::size_t warned = rest.size();
  if (!parts.warning.empty()) rest.push_back(parts.warning);
  if (!noPage.empty()) rest.push_back(noPage);
  std::string lines = fitToColumns(name + ": " + parts.size, kConsoleColumns, kFurtherIndent);
  for (std::size_t i = 0; i < rest.size(); ++i) {
    lines += i < warned ? ",\n" : ";\n";
    lines += fitToColumns(indented(rest[i]), kConsoleColumns, kContinuedIndent);
  }
  return lines;
}

// A folder of the campaign that is no map to convert: its line says why.
IndexEntry reportPassedOver(const std::string& shown, const CampaignEntry& folder,
                            const std::string& reason, std::ostream& console, MapsTally& tally) {
  console << shown << ": " << reason << "\n";
  const bool passedOver = folder.kind == EntryKind::LinkOutside;
  (passedOver ? tally.passedOver : tally.failed) += 1;
  IndexEntry entry;
  entry.name = folder.name;
  entry.status = passedOver ? IndexStatus::PassedOver : IndexStatus::Failed;
  entry.message = reason;
  return entry;
}

void runCampaignFolder(const FolderContents& contents, const fs::path& path,
                       const CampaignOptions& options, std::ostream& console, MapsTally& tally) {
  std::vector<IndexEntry> entries;
  for (const CampaignEntry& folder : contents.entries) {
    const fs::path mapPath = path / folder.relative;
    std::string reason = folder.reason;
    const Folder map =
        folder.kind == EntryKind::Map ? openMapFolder(contents.folder, folder, reason) : nullptr;
    if (!map) {
      entries.push_back(
          reportPassedOver(mapName(path, folder.relative), folder, reason, console, tally));
      continue;
    }
    MapSource source = diskMap(map, mapPath);
    source.name = mapName(path, folder.relative);
    entries.push_back(
        runAndReport(source, folder.name, urlPath(folder.relative), options, console, tally));
  }
  if (!options.preview) return;
  const Folder& campaign = contents.folder;
  const IndexPageWrite written = writeIndexPage(
      folderName(path), listSummary(listedMaps(entries)), entries,
      consoleText(path / kIndexPageName),
      [campaign] { return openNewFileIn(campaign, kIndexPageName, ReplaceRule::OnlyAPage); });
  if (!written.written) ++tally.pagesFailed;
  console << written.message << "\n";
}

void runFolder(const fs::path& path, const CampaignOptions& options, std::ostream& console,
               MapsTally& tally) {
  const FolderContents contents = folderContents(path);
  const std::string name = shownName(path);
  switch (contents.kind) {
    case FolderKind::Map: {
      MapSource source = diskMap(contents.folder, path);
      source.name = mapName(path);
      runAndReport(source, folderName(path), urlPath(path.filename()), options, console, tally);
      return;
    }
    case FolderKind::Campaign: runCampaignFolder(contents, path, options, console, tally); return;
    case FolderKind::NoMap: console << name << ": " << kNoMapHere << "\n"; break;
    case FolderKind::Missing: console << name << ": there is no such folder\n"; break;
    case FolderKind::NotAFolder:
      if (isZipName(path)) {
        runZip(path, options, console, tally);
        return;
      }
      console << name << ": this is a file, not a map folder\n";
      ++tally.notFolders;  // a file is named as a file, not counted among the folders
      return;
    case FolderKind::Unreadable:
      console << name << ": " << kCannotBeRead << contents.reason << "\n";
      break;
  }
  ++tally.noMap;
}

}  // namespace

IndexEntry runAndReport(const MapSource& source, const std::string& name, const std::string& link,
                        const CampaignOptions& options, std::ostream& console, MapsTally& tally) {
  MapRun map = runMap(source, options, console);
  console << mapLine(map) << "\n";
  console.flush();
  (map.converted ? tally.converted : tally.failed) += 1;
  if (map.converted && map.run.needsLook.cells > 0) ++tally.needLook;
  if (map.pageAsked && !map.page.written) ++tally.pagesFailed;
  IndexEntry entry = indexEntryOf(name, map.run, map.converted, map.nextStep);
  if (map.page.written) entry.pageLink = pageLink(link, kPageName);
  entry.thumbnail = std::move(map.thumbnail);
  return entry;
}

MapSource diskMap(const Folder& folder, const fs::path& path) {
  MapSource source;
  source.name = consoleText(path);
  source.layers = diskLayerReader(folder);
  source.openLevel = [folder] { return openNewFileIn(folder, kLevelFileName); };
  source.readLevel = [folder] {
    std::error_code error;
    return openFileInput(*folder, kLevelFileName, InputKinds::RegularOnly, error);
  };
  source.openPage = [folder] { return openNewFileIn(folder, kPageName, ReplaceRule::OnlyAPage); };
  source.pageNames = pageNamesFor(path / kLevelFileName);
  source.levelShown = consoleText(path / kLevelFileName);
  source.pageShown = consoleText(path / kPageName);
  return source;
}

MapRun runMap(const MapSource& source, const CampaignOptions& options, std::ostream& console) {
  MapRun map;
  map.name = source.name;
  if (options.trace) {
    console << "==> " << map.name << " <==\n";
    console.flush();
  }
  RunIo io{source.layers, source.openLevel, streamSink(options.trace ? &console : nullptr)};
  io.waitAtEnd = false;
  io.countTotals = true;
  map.run = runConversion(io);
  // A run-ending message has no line end; the next line starts on its own.
  if (options.trace && map.run.end != RunEnd::Completed) console << "\n";
  map.converted = runConverted(map.run);
  map.nextStep = nextStep(map.run, RunPlace::Named);
  if (!options.preview || !map.converted) return map;
  map.pageAsked = true;
  const std::shared_ptr<std::istream> in = source.readLevel ? source.readLevel() : nullptr;
  LevelFile level;
  if (!in) {
    map.page.message = "Couldn't read " + source.levelShown + " back to draw it.";
  } else if (readLevelForPage(streamSource(*in), source.levelShown, level, map.page.message)) {
    const PageLooks looks{&map.run.needsLook, map.run.geometry.sourceWidth, true};
    map.page = writeLevelPage(level, source.pageNames, {source.levelShown, source.pageShown},
                              source.openPage, looks);
    map.thumbnail = makeThumbnail(level);
  }
  return map;
}

std::string mapLine(const MapRun& map) {
  const std::string noPage =
      map.pageAsked && !map.page.written ? "no page: " + withoutLineEnd(map.page.message) : "";
  std::string line;
  if (map.converted) {
    line = convertedLines(map.name, runLineParts(map.run), noPage);
  } else {
    line = fitToColumns(map.name + ": " + runLine(map.run), kConsoleColumns, kFurtherIndent);
  }
  if (!map.nextStep.empty()) {
    line += '\n';
    line += fitToColumns(indented(map.nextStep), kConsoleColumns, kFurtherIndent);
  }
  return line;
}

int runCampaign(const std::vector<fs::path>& arguments, std::ostream& console, std::ostream& errors,
                std::istream& input, const ConsoleSetting& setting) {
  CommandLine line;
  std::string error;
  if (!parseCommandLine(arguments, kOptions, line, error)) {
    errors << "map2leveldata: " << error << "\n" << kUsage;
    errors.flush();
    if (windowEnd(setting, false) == WindowEnd::WaitForEnter) waitForEnter(console, input, true);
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
  if (line.operands.empty()) {
    errors << "map2leveldata: name the map folders to convert, or give no argument at all to "
              "convert the map in this folder\n"
           << kUsage;
    return kCampaignBadUsage;
  }
  CampaignOptions options;
  options.trace = hasOption(line, "--trace");
  options.preview = !hasOption(line, "--no-preview");
  options.wait = !hasOption(line, "--no-wait") && !setting.closedAtStart;

  MapsTally tally;
  for (const fs::path& folder : line.operands) runFolder(folder, options, console, tally);
  const std::string summary = campaignSummary(tally);
  console << summary;
  console.flush();
  // A drop's window says in its title how its maps went.
  if (setting.ownWindow) {
    std::string title = withoutLineEnd(summary);
    title.pop_back();  // a title takes no full stop
    setConsoleTitle("map2leveldata \xe2\x80\x94 " + title);
  }
  if (options.wait) promptAndWait(console, input);
  const bool allDone = tally.failed == 0 && tally.noMap == 0 && tally.notFolders == 0 &&
                       tally.passedOver == 0 && tally.pagesFailed == 0 && tally.zipsFailed == 0;
  return allDone ? kCampaignConverted : kCampaignFailed;
}
