/*
 * Decides what a path named on the command line is: one map, a campaign of map folders, or
 * something to be reported instead. folderContents looks at the path itself first, and only a
 * readable folder without a Surf.map entry goes on to listCampaign, which judges each directory or
 * link directly inside it. The campaign is opened once, and that open Folder is what later lookups
 * start from. The listing keeps relative paths rather than open maps, so openMapFolder opens each
 * one again when its turn comes and copes with changes made in between.
 */
#include "campaign/map_folders.h"

#include <algorithm>
#include <optional>
#include <set>
#include <system_error>

#include "files/new_file.h"
#include "input/map_folder_names.h"
#include "input/map_set.h"
#include "text/natural_order.h"

namespace fs = std::filesystem;

namespace {

const fs::path& surfName() {
  static const fs::path name = layerFileName(LayerId::Surf);
  return name;
}

std::string cannotRead(const std::error_code& error) {
  return std::string(kCannotBeRead) + reasonText(error);
}

// The folder at `relative` in the campaign, as the run will report it; none
// when it is no map and does not look like one.
std::optional<CampaignEntry> campaignEntryOf(const Folder& campaign, const fs::path& relative) {
  // Starts as Unreadable, so the failure returns below need to fill in only the reason.
  CampaignEntry entry{relative, utf8Text(relative), EntryKind::Unreadable, {}};
  std::error_code error;
  const Folder folder = openFolderBeneath(campaign, relative, error);
  EntryStatus surf;
  if (!folder || !entryStatus(*folder, surfName(), false, surf, error)) {
    entry.reason = cannotRead(error);
    return entry;
  }
  // The first look does not follow a link, the second does. Only a link whose target is found to
  // be absent is SurfToNothing; if the target can't be looked at, the folder still counts as a
  // map.
  if (surf.type == EntryType::Link) {
    EntryStatus target;
    if (entryStatus(*folder, surfName(), true, target, error) && target.type == EntryType::None) {
      entry.kind = EntryKind::SurfToNothing;
      entry.reason = "Surf.map is a link to nothing";
      return entry;
    }
  }
  if (surf.type != EntryType::None) {
    entry.kind = EntryKind::Map;
    return entry;
  }
  std::vector<fs::path> names;
  if (!listFolder(*folder, names, error)) {
    entry.reason = cannotRead(error);
    return entry;
  }
  std::vector<std::string> texts;
  texts.reserve(names.size());
  for (const fs::path& name : names) texts.push_back(utf8Text(name));
  entry.reason = readFolderNames(texts, LayerCase::Exact).reason;
  // No reason means the names don't resemble a map's layers, so an ordinary folder is left out of
  // the listing without a line.
  if (entry.reason.empty()) return std::nullopt;
  entry.kind = EntryKind::NoSurf;
  return entry;
}

// Whether the folder at `real`, outside the campaign, holds a map: looking
// changes nothing there.
bool holdsMapOutside(const fs::path& real) {
  std::error_code error;
  const Folder folder = openFolder(real, error);
  EntryStatus surf;
  return folder && entryStatus(*folder, surfName(), false, surf, error) &&
         surf.type != EntryType::None;
}

// A link in the campaign to a folder: passed over when the folder lies
// outside, taken under its real name when it lies deeper inside, left out
// when it is a folder of the campaign itself, which is taken anyway.
std::optional<CampaignEntry> campaignEntryOfLink(const Folder& campaign,
                                                 const fs::path& campaignReal,
                                                 const fs::path& name) {
  EntryStatus target;
  fs::path real;
  std::error_code error;
  if (!entryStatus(*campaign, name, true, target, error) || target.type != EntryType::Directory ||
      !realPathOf(*campaign, name, real, error)) {
    return std::nullopt;
  }
  // Both paths are real ones, so comparing their names is enough. With the campaign at /maps/A, a
  // target /maps/A/x/y gives "x/y" (inside), /maps/B gives "../B" (outside), and the campaign
  // itself gives ".".
  const fs::path relative = real.lexically_relative(campaignReal);
  const bool inside = !relative.empty() && relative != "." && *relative.begin() != "..";
  if (inside) {
    // A single name such as "x" is a direct child, which listCampaign meets by itself; "x/y" would
    // not be reached without the link.
    if (std::distance(relative.begin(), relative.end()) == 1) return std::nullopt;
    return campaignEntryOf(campaign, relative);
  }
  if (!holdsMapOutside(real)) return std::nullopt;
  return CampaignEntry{name, utf8Text(name), EntryKind::LinkOutside,
                       "it is a link to " + consoleText(real) +
                           ", outside the campaign, so it was passed over; to convert that "
                           "folder, name it as an argument"};
}

void listCampaign(const Folder& campaign, FolderContents& contents) {
  std::vector<fs::path> names;
  std::error_code error;
  if (!listFolder(*campaign, names, error)) {
    contents.kind = FolderKind::Unreadable;
    contents.reason = reasonText(error);
    return;
  }
  fs::path campaignReal;
  realPathOf(*campaign, {}, campaignReal, error);
  // Keyed by the relative path, not the link's name, so two links to the same deeper folder give
  // one entry and one conversion.
  std::set<fs::path> taken;
  for (const fs::path& name : names) {
    EntryStatus status;
    std::optional<CampaignEntry> entry;
    if (!entryStatus(*campaign, name, false, status, error)) {
      entry = CampaignEntry{name, utf8Text(name), EntryKind::Unreadable, cannotRead(error)};
    } else if (status.type == EntryType::Directory) {
      entry = campaignEntryOf(campaign, name);
    } else if (status.type == EntryType::Link) {
      entry = campaignEntryOfLink(campaign, campaignReal, name);
    }
    if (entry && taken.insert(entry->relative).second) contents.entries.push_back(*entry);
  }
  std::sort(
      contents.entries.begin(), contents.entries.end(),
      [](const CampaignEntry& x, const CampaignEntry& y) { return naturalLess(x.name, y.name); });
  // Entries that can't be converted count too, so a folder holding only those is still a Campaign
  // and their reasons get reported.
  contents.kind = contents.entries.empty() ? FolderKind::NoMap : FolderKind::Campaign;
}

}  // namespace

fs::path ownFolderName(const fs::path& folder) {
  std::error_code error;
  fs::path path = fs::absolute(folder, error);
  if (error) path = folder;  // the current folder is gone: the name as given
  path = path.lexically_normal();
  // A trailing separator leaves an empty last name: "maps/" becomes "/home/maps/", whose parent
  // path ends in "maps". A root folder has no name, so the result is empty there.
  if (path.filename().empty()) path = path.parent_path();
  return path.filename();
}

std::string folderName(const fs::path& folder) {
  return utf8Text(ownFolderName(folder));
}

FolderContents folderContents(const fs::path& path) {
  FolderContents contents;
  if (path.empty()) return contents;  // no name names no folder, not the current one
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  // Must come before the exists test, which is false for this type too and would let the folder
  // pass for a missing one.
  if (status.type() == fs::file_type::none) {  // it is there, but cannot be looked at
    contents.kind = FolderKind::Unreadable;
    contents.reason = reasonText(error);
    return contents;
  }
  if (!fs::exists(status)) return contents;
  if (!fs::is_directory(status)) {
    contents.kind = FolderKind::NotAFolder;
    return contents;
  }
  contents.folder = openFolder(path, error);
  EntryStatus surf;
  if (!contents.folder || !entryStatus(*contents.folder, surfName(), false, surf, error)) {
    contents.kind = FolderKind::Unreadable;
    contents.reason = reasonText(error);
    return contents;
  }
  // Surf.map decides before any listing, so map folders inside a map folder are not looked for.
  if (surf.type != EntryType::None) {
    contents.kind = FolderKind::Map;
    return contents;
  }
  listCampaign(contents.folder, contents);
  return contents;
}

// Returns null on failure and only then writes `reason`; on success the caller's text is left
// alone.
Folder openMapFolder(const Folder& campaign, const CampaignEntry& entry, std::string& reason) {
  std::error_code error;
  Folder folder = openFolderBeneath(campaign, entry.relative, error);
  if (folder) return folder;
  if (error == std::errc::too_many_symbolic_link_levels || error == std::errc::not_a_directory) {
    reason =
        "it is no longer the folder that was listed (it became a link or a file), so it "
        "was passed over";
  } else {
    reason = cannotRead(error);
  }
  return nullptr;
}
