/*
 * Turns a zip's flat list of entries into a plan of the maps to convert. The entries are first
 * sorted into a tree of folders, with a note for some of those left out; the root and then each
 * top folder are judged by their file names alone, no bytes being read. Maps are looked for at the
 * root, in a top folder and one level below it, so a layer at a/b/c/ is never found.
 */
#include "zip/zip_maps.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "input/map_folder_names.h"
#include "text/natural_order.h"

namespace {

struct ZipFolder {
  std::vector<std::string> names;    // of its files
  // Runs parallel to names: a verdict's index into names is also the index here, which gives the
  // entry's place in the archive.
  std::vector<std::size_t> entries;  // their indexes, in the same order
  std::map<std::string, ZipFolder> folders;
};

// What macOS's Finder adds to a zip: never a layer, never a word.
bool finderExtra(std::string_view name) {
  const std::string_view part = zipOwnName(name);
  return name.starts_with("__MACOSX/") || part.starts_with("._") || part == ".DS_Store";
}

// The note an entry gets instead of a place in a folder, or none.
std::optional<std::string> noteOf(const ZipEntry& entry) {
  switch (entry.flaw) {
    case ZipEntryFlaw::OutsideName:
    case ZipEntryFlaw::BadName:
    case ZipEntryFlaw::FolderBytes: return zipFlawText(entry) + ", so it was not read";
    default: break;
  }
  if (!entry.folder && hasZipExtension(entry.name)) {
    return std::string("a zip inside the zip is not opened");
  }
  return std::nullopt;
}

ZipFolder treeOf(const std::vector<ZipEntry>& entries, std::vector<ZipNote>& notes) {
  ZipFolder root;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const ZipEntry& entry = entries[i];
    // Tested before the notes, so that a Finder extra with a flaw is dropped silently.
    if (finderExtra(entry.name)) continue;
    if (const std::optional<std::string> note = noteOf(entry)) {
      notes.push_back({entry.name, *note});
      continue;
    }
    ZipFolder* folder = &root;
    std::string_view rest = entry.name;
    for (std::size_t slash = rest.find('/'); slash != std::string_view::npos;
         slash = rest.find('/')) {
      // An empty part makes no folder: "a//b" and "/a/b" both file b under a.
      if (slash > 0) folder = &folder->folders[std::string(rest.substr(0, slash))];
      rest.remove_prefix(slash + 1);
    }
    // A folder's own entry has made its folders by now, so even an empty top folder is planned and
    // gets its reason.
    if (entry.folder || rest.empty()) continue;
    folder->names.emplace_back(rest);
    folder->entries.push_back(i);
  }
  return root;
}

// The pointers lead into `folder`, which must outlive them and stay unchanged.
std::vector<const std::pair<const std::string, ZipFolder>*> inOrder(const ZipFolder& folder) {
  std::vector<const std::pair<const std::string, ZipFolder>*> sorted;
  for (const auto& named : folder.folders) sorted.push_back(&named);
  std::sort(sorted.begin(), sorted.end(),
            [](const auto* a, const auto* b) { return naturalLess(a->first, b->first); });
  return sorted;
}

std::string joined(const std::string& parent, const std::string& name) {
  return parent.empty() ? name : parent + "/" + name;
}

ZipMap mapOf(const ZipFolder& folder, const std::string& path, const FolderVerdict& verdict) {
  ZipMap map;
  map.folder = path;
  map.path = path;
  for (std::size_t id = 0; id < kLayerCount; ++id) {
    if (verdict.layerFiles[id]) map.layers[id] = folder.entries[*verdict.layerFiles[id]];
  }
  return map;
}

// A folder at the top: itself a map, or a campaign of its folders that hold
// a layer, or no map at all.
void planTop(const ZipFolder& top, const std::string& name, ZipPlan& plan) {
  const FolderVerdict verdict = readFolderNames(top.names, LayerCase::AnyCase);
  if (verdict.holdsLayer) {
    plan.maps.push_back(mapOf(top, name, verdict));
    return;
  }
  // If the count is still this after the loop, no inner folder held a layer, and the folder gets
  // one map with only a reason.
  const std::size_t first = plan.maps.size();
  for (const auto* inner : inOrder(top)) {
    const FolderVerdict innerVerdict = readFolderNames(inner->second.names, LayerCase::AnyCase);
    if (!innerVerdict.holdsLayer) continue;
    ZipMap map = mapOf(inner->second, joined(name, inner->first), innerVerdict);
    map.reason = innerVerdict.reason;
    plan.maps.push_back(std::move(map));
  }
  if (plan.maps.size() == first) {
    ZipMap none;
    none.folder = none.path = name;
    none.reason = std::string(kNoMapHere);
    plan.maps.push_back(std::move(none));
  }
}

}  // namespace

ZipPlan planZipMaps(const std::vector<ZipEntry>& entries) {
  ZipPlan plan;
  const ZipFolder root = treeOf(entries, plan.notes);
  const FolderVerdict rootVerdict = readFolderNames(root.names, LayerCase::AnyCase);
  if (rootVerdict.holdsLayer) plan.maps.push_back(mapOf(root, "", rootVerdict));
  const auto tops = inOrder(root);
  for (const auto* top : tops) planTop(top->second, top->first, plan);
  // One campaign folder alone: its maps are named from inside it.
  const bool alone = !rootVerdict.holdsLayer && tops.size() == 1;
  // A lone top folder that is itself the map, or holds none, yields one map under its own name and
  // is no campaign. "Pack" with only "Pack/A" inside is one, so `single` stays false even for its
  // one map.
  const bool campaign = alone && !(plan.maps.size() == 1 && plan.maps[0].folder == tops[0]->first);
  if (campaign) {
    plan.title = tops[0]->first;
    for (ZipMap& map : plan.maps) {
      // The 1 drops the slash: with the title "Pack", "Pack/A" becomes "A".
      map.path = map.folder == plan.title ? "" : map.folder.substr(plan.title.size() + 1);
    }
  }
  plan.single = plan.maps.size() == 1 && !campaign;
  return plan;
}

bool hasZipExtension(std::string_view name) {
  // Without this, the subtraction below would wrap round and substr would throw.
  if (name.size() < 4) return false;
  std::string end(name.substr(name.size() - 4));
  for (char& c : end) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return end == ".zip";
}
