// Which folders a campaign run converts: a folder that holds Surf.map is a
// map folder; one that holds none but has subfolders that do is a campaign,
// whose map folders are taken one level deep, in natural order (Level2
// before Level10). A campaign is looked into through its folder held open,
// and a map folder in it is never reached through a link: one that is a
// link to a folder outside the campaign is passed over, one to a folder
// inside is taken under its real name, once.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"

enum class FolderKind {
  Map,
  Campaign,
  NoMap,       // a folder with neither
  Missing,     // nothing has that name
  NotAFolder,  // a file has it
  Unreadable,  // it, or its entries, cannot be looked at (see `reason`)
};

// What a campaign holds in one of its folders.
enum class EntryKind {
  Map,
  Unreadable,     // it cannot be looked into
  NoSurf,         // it holds layers, but no Surf.map
  SurfToNothing,  // its Surf.map is a link to nothing
  LinkOutside,    // a link to a folder outside the campaign: passed over
};

struct CampaignEntry {
  std::filesystem::path relative;  // in the campaign folder, through no link
  std::string name;                // `relative` as UTF-8, as it sorts
  EntryKind kind = EntryKind::Map;
  std::string reason;  // what the line says of a folder that is no Map
};

struct FolderContents {
  FolderKind kind = FolderKind::Missing;
  Folder folder;                       // the map or campaign folder, held open
  std::vector<CampaignEntry> entries;  // of a campaign, in natural order
  std::string reason;                  // why it is unreadable
};

FolderContents folderContents(const std::filesystem::path& path);

// Opens a campaign's map folder at its turn, again through no link; a
// folder swapped for a link since the listing fails, with `reason` saying so.
Folder openMapFolder(const Folder& campaign, const CampaignEntry& entry, std::string& reason);

// The last folder of a path, also for "Campaign/" and "."; empty for a root.
std::filesystem::path ownFolderName(const std::filesystem::path& folder);
// The same as UTF-8.
std::string folderName(const std::filesystem::path& folder);
