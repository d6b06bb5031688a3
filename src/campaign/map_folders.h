// Which folders a campaign run converts: a folder that holds Surf.map is a
// map folder; one that holds none but has subfolders that do is a campaign,
// whose map folders are taken one level deep, in natural order (Level2
// before Level10).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

enum class FolderKind {
  Map,
  Campaign,
  NoMap,       // a folder with neither
  Missing,     // nothing has that name
  NotAFolder,  // a file has it
  Unreadable,  // it, or its entries, cannot be looked at (see `reason`)
};

struct FolderContents {
  FolderKind kind = FolderKind::Missing;
  std::vector<std::filesystem::path> maps;  // of a campaign, in natural order
  std::string reason;                       // why it is unreadable
};

FolderContents folderContents(const std::filesystem::path& folder);

// The last folder of a path as UTF-8, also for "Campaign/" and ".".
std::string folderName(const std::filesystem::path& folder);

// Names compared as a person reads them: runs of digits by their value, the
// rest without regard to case; equal names then by their bytes.
bool naturalLess(std::string_view a, std::string_view b);
