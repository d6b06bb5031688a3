#include "campaign/zip_campaign.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <future>
#include <memory>
#include <sstream>

#include "files/new_file.h"
#include "files/page_names.h"
#include "files/zip_archive.h"
#include "files/zip_stream.h"
#include "input/map_folder_names.h"
#include "level/level_format.h"
#include "page/index_page.h"
#include "run/maps_summary.h"
#include "text/counted.h"
#include "zip/zip_maps.h"
#include "zip/zip_mark.h"
#include "zip/zip_names.h"

namespace fs = std::filesystem;

namespace {

// The new zip on its way: every map's files go in as they are made.
struct PortedZip {
  NewFile file;
  ZipStream zip;
  ZipTime time;
  std::string shown;  // as the console names it
  std::int64_t levels = 0;
  std::int64_t pages = 0;
};

ZipTime timeNow() {
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);  // NOLINT(concurrency-mt-unsafe): one thread
  if (local == nullptr) return {};
  return {local->tm_year + 1900, local->tm_mon + 1, local->tm_mday,
          local->tm_hour,        local->tm_min,     local->tm_sec};
}

// A file of the new zip, made in memory and added whole when finished;
// `kept` keeps its bytes too, for the page drawn from it.
NewFileOpener zipFileOpener(const std::shared_ptr<PortedZip>& ported, const std::string& entry,
                            std::int64_t PortedZip::*count,
                            const std::shared_ptr<std::string>& kept = nullptr) {
  return [ported, entry, count, kept] {
    auto text = std::make_shared<std::string>();
    NewFile file;
    file.sink = stringSink(*text);
    file.finish = [ported, entry, count, kept, text](bool complete) {
      if (!complete) return FileOutcome{FileEnd::Dropped, {}};
      std::string bytes = std::move(*text);
      if (kept) *kept = bytes;
      if (!addToZip(ported->zip, entry, std::move(bytes), ported->time)) {
        return FileOutcome{FileEnd::Failed, "Writing " + ported->shown + " failed"};
      }
      ++((*ported).*count);
      return FileOutcome{FileEnd::InPlace, {}};
    };
    return file;
  };
}

// A map's layers read ahead, on a thread of their own, while the map before
// it is converted: unpacking is a sixth of a zip run's work, and on two
// cores it would otherwise wait for the conversion. Only a map whose layers
// come to at most kMostReadAheadBytes is read ahead, so memory holds no
// more than that beside the map being converted.
constexpr std::uint64_t kMostReadAheadBytes = std::uint64_t{8} << 20;

struct ReadLayer {
  bool read = false;
  bool whole = false;
  std::string bytes;
  std::string problem;
};
using ReadAhead = std::array<ReadLayer, kLayerCount>;

bool worthReadingAhead(const ZipArchive& archive, const ZipMap& map) {
  std::uint64_t total = 0;
  for (const std::optional<std::size_t>& index : map.layers) {
    if (index) total += std::min(archive.entries[*index].size, kMostReadAheadBytes + 1);
  }
  return map.reason.empty() && total <= kMostReadAheadBytes;
}

ReadAhead readMapLayers(const std::shared_ptr<const ZipArchive>& archive, const ZipMap& map) {
  ReadAhead ahead;
  for (std::size_t id = 0; id < kLayerCount; ++id) {
    if (!map.layers[id]) continue;
    const ZipEntry& entry = archive->entries[*map.layers[id]];
    if (entry.flaw != ZipEntryFlaw::None) continue;
    ReadLayer& layer = ahead.at(id);
    layer.read = true;
    layer.whole = readZipEntry(*archive, entry, layer.bytes, layer.problem);
  }
  return ahead;
}

// Takes the layer of `entry` whole, or says why not in `layer.refusal`;
// `ahead` is the entry read ahead, or nothing read yet.
LayerOutcome takeZipLayer(const ZipArchive& archive, const ZipEntry& entry, ReadLayer& ahead,
                          std::optional<std::int64_t> expected, std::uint64_t& unpacked,
                          MapLayer& layer) {
  if (entry.flaw != ZipEntryFlaw::None) {
    layer.refusal = zipLayerRefusal(entry);
    return LayerOutcome::Refused;
  }
  layer.size = static_cast<std::int64_t>(std::min<std::uint64_t>(entry.size, INT64_MAX));
  if (layer.size > kMostLayerBytes) return LayerOutcome::PastTheBound;
  if (expected && *expected != layer.size) return LayerOutcome::SizeDiffers;
  if (!zipLayerWithinBound(entry, unpacked, layer.refusal)) return LayerOutcome::Refused;
  if (!ahead.read) ahead.whole = readZipEntry(archive, entry, ahead.bytes, ahead.problem);
  if (!ahead.whole) {
    layer.refusal = zipLayerRefusal(entry, ahead.problem);
    return LayerOutcome::Refused;
  }
  unpacked += entry.size;
  layer.present = true;
  // The layer is the bytes read, held as they are: no copy.
  const auto read = std::make_shared<std::string>(std::move(ahead.bytes));
  layer.bytes =
      std::shared_ptr<std::uint8_t[]>(read, reinterpret_cast<std::uint8_t*>(read->data()));
  ahead = ReadLayer{};
  return LayerOutcome::Loaded;
}

LayerReader zipLayerReader(const std::shared_ptr<const ZipArchive>& archive, const ZipMap& map,
                           const std::shared_ptr<ReadAhead>& ahead,
                           const std::shared_ptr<std::uint64_t>& unpacked) {
  return [archive, map, ahead, unpacked](const std::string& fileName,
                                         std::optional<std::int64_t> expected, MapLayer& layer) {
    layer = MapLayer{};
    for (std::size_t id = 0; id < kLayerCount; ++id) {
      if (layerFileName(static_cast<LayerId>(id)) != fileName || !map.layers[id]) continue;
      return takeZipLayer(*archive, archive->entries[*map.layers[id]], ahead->at(id), expected,
                          *unpacked, layer);
    }
    return LayerOutcome::NotOpened;
  };
}

std::string withSlash(const std::string& folder) {
  return folder.empty() ? folder : folder + "/";
}

}  // namespace

bool isZipName(const fs::path& path) {
  return hasZipExtension(utf8Text(path.filename()));
}

fs::path portedZipName(const fs::path& zip) {
  fs::path name = zip.stem();
  name += " leveldata.zip";
  return name;
}

namespace {

// The context of one zip's run.
struct ZipRun {
  std::shared_ptr<const ZipArchive> archive;
  std::shared_ptr<PortedZip> ported;
  std::shared_ptr<std::uint64_t> unpacked = std::make_shared<std::uint64_t>(0);
  std::string zipShown;  // "Campaign.zip"
  std::string stem;      // "Campaign"
};

MapSource zipMapSource(const ZipRun& run, const ZipMap& map, ReadAhead ahead,
                       const std::string& folder, bool preview) {
  MapSource source;
  // Built by appending: GCC 12 takes "/" + text for an overlapping copy.
  source.name = run.zipShown;
  if (!map.folder.empty()) source.name.append("/").append(consoleEncoded(map.folder));
  source.layers =
      zipLayerReader(run.archive, map, std::make_shared<ReadAhead>(std::move(ahead)), run.unpacked);
  auto level = std::make_shared<std::string>();
  const std::string levelEntry = withSlash(folder) + std::string(kLevelFileName);
  const std::string pageEntry = withSlash(folder) + std::string(kPageName);
  // Kept for the page only: without one, a level file is not copied again.
  source.openLevel =
      zipFileOpener(run.ported, levelEntry, &PortedZip::levels, preview ? level : nullptr);
  source.readLevel = [level] { return std::make_shared<std::istringstream>(*level); };
  source.openPage = zipFileOpener(run.ported, pageEntry, &PortedZip::pages);
  const std::string named = folder.empty() ? run.stem : folder;
  source.pageNames = pageNamesFor(fs::u8path(named) / kLevelFileName);
  source.levelShown = run.ported->shown + "/" + consoleEncoded(levelEntry);
  source.pageShown = run.ported->shown + "/" + consoleEncoded(pageEntry);
  return source;
}

// Each map's folder in the new zip, as safe to unpack anywhere.
std::vector<std::string> safeFolders(const ZipPlan& plan) {
  std::vector<std::string> levels;
  for (const ZipMap& map : plan.maps) {
    levels.push_back(withSlash(map.path) + std::string(kLevelFileName));
  }
  std::vector<std::string> folders = safeEntryNames(levels);
  for (std::string& folder : folders) {
    folder.resize(folder.size() - kLevelFileName.size());
    if (!folder.empty()) folder.pop_back();
  }
  return folders;
}

// The layers of the plan's map `index` on their way, or nothing to wait for.
std::future<ReadAhead> readAhead(const ZipRun& run, const ZipPlan& plan, std::size_t index) {
  if (index >= plan.maps.size() || !worthReadingAhead(*run.archive, plan.maps[index])) return {};
  return std::async(std::launch::async, readMapLayers, run.archive, plan.maps[index]);
}

// A map the plan found no map: its line, its count and its entry.
IndexEntry reportNoMap(const ZipRun& run, const ZipMap& map, std::ostream& console,
                       MapsTally& tally) {
  console << run.zipShown << "/" << consoleEncoded(map.folder) << ": " << map.reason << "\n";
  (map.reason == kNoMapHere ? tally.noMap : tally.failed) += 1;
  IndexEntry entry;
  entry.name = map.path;
  entry.message = map.reason;
  return entry;
}

// The archive and the new zip's file, opened; false with the line said.
bool openZipRun(const fs::path& path, ZipRun& run, std::ostream& console) {
  const fs::path parentPath = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::error_code error;
  const Folder parent = openFolder(parentPath, error);
  auto archive = std::make_shared<ZipArchive>();
  std::string problem;
  if (!parent) problem = "its folder cannot be read: " + reasonText(error);
  if (!parent || !openZipArchive(*parent, path.filename(), *archive, problem)) {
    console << consoleText(path) << ": " << kZipCannotBeRead << problem << "\n";
    return false;
  }
  run.archive = archive;
  run.zipShown = consoleText(path.filename());
  run.stem = utf8Text(path.stem());
  run.ported = std::make_shared<PortedZip>();
  run.ported->shown = consoleText(portedZipName(path));
  run.ported->time = timeNow();
  run.ported->file = openNewFileIn(parent, portedZipName(path), ReplaceRule::OnlyAZip);
  if (!sinkGiven(run.ported->file.sink)) {
    console << run.ported->shown << ": " << run.ported->file.failure << "; no map of "
            << run.zipShown << " was converted\n";
    return false;
  }
  run.ported->zip.out = run.ported->file.sink;
  return true;
}

// The new zip's line, once every file is in it: whether it took its place.
bool finishPorted(const ZipRun& run, std::int64_t converted, std::ostream& console) {
  PortedZip& ported = *run.ported;
  if (converted == 0) {
    ported.file.finish(false);
    console << "No map of " << run.zipShown << " converted, so " << ported.shown
            << " was not written.\n";
    return true;
  }
  const bool whole = finishZip(ported.zip, kZipMark);
  const FileOutcome outcome = ported.file.finish(whole);
  switch (outcome.end) {
    case FileEnd::InPlace:
      console << "Wrote " << ported.shown << ": "
              << counted(ported.levels, "level file", "level files")
              << (ported.pages == 0 ? "" : " and " + counted(ported.pages, "page", "pages"))
              << ".\n";
      return true;
    case FileEnd::KeptReadOnly:
      console << ported.shown << " is marked read-only, so it was kept as it was; the new one "
              << "was not written.\n";
      return false;
    case FileEnd::KeptNotTheTools:
      console << ported.shown << " was not made by map2leveldata, so it was kept as it was; the "
              << "new one was not written: move or rename it, then run again.\n";
      return false;
    default:
      console << (outcome.failure.empty() ? "Writing " + ported.shown + " failed" : outcome.failure)
              << "; the new zip was not written, and any older one is kept as it was.\n";
      return false;
  }
}

}  // namespace

void runZip(const fs::path& path, const CampaignOptions& options, std::ostream& console,
            MapsTally& tally) {
  ZipRun run;
  if (!openZipRun(path, run, console)) {
    ++tally.zipsFailed;
    return;
  }
  const ZipPlan plan = planZipMaps(run.archive->entries);
  for (const ZipNote& note : plan.notes) {
    console << run.zipShown << "/" << consoleEncoded(note.name) << ": " << note.text << "\n";
  }
  const std::vector<std::string> folders = safeFolders(plan);
  const std::int64_t convertedBefore = tally.converted;
  const std::int64_t lookBefore = tally.needLook;
  std::vector<IndexEntry> entries;
  std::future<ReadAhead> next = readAhead(run, plan, 0);
  for (std::size_t i = 0; i < plan.maps.size(); ++i) {
    const ZipMap& map = plan.maps[i];
    ReadAhead ahead = next.valid() ? next.get() : ReadAhead{};
    next = readAhead(run, plan, i + 1);
    if (!map.reason.empty()) {
      entries.push_back(reportNoMap(run, map, console, tally));
      continue;
    }
    const std::string name = map.path.empty() ? run.stem : map.path;
    MapSource source = zipMapSource(run, map, std::move(ahead), folders[i], options.preview);
    entries.push_back(runAndReport(source, name, folders[i], options, console, tally));
  }
  const std::int64_t converted = tally.converted - convertedBefore;
  if (options.preview && !plan.single && converted > 0) {
    const IndexPageWrite written =
        writeIndexPage(plan.title.empty() ? run.stem : plan.title, listSummary(listedMaps(entries)),
                       entries, run.ported->shown + "/" + std::string(kIndexPageName),
                       zipFileOpener(run.ported, std::string(kIndexPageName), &PortedZip::pages));
    if (!written.written) ++tally.pagesFailed;
    console << written.message << "\n";
  }
  if (!finishPorted(run, converted, console)) {
    // Its maps' level files went nowhere after all.
    tally.converted -= converted;
    tally.failed += converted;
    tally.needLook = lookBefore;
    ++tally.zipsFailed;
  }
}
