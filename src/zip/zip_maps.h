// Which folders of a zip are maps, from its entries' names alone, as a drop
// of the zip's folders and files would be planned: a folder at the top that
// holds a layer is a map, one that holds none is a campaign of its folders
// that do, and layers at the top are one map; layer names are found in any
// case (input/map_folder_names.h), as a zip comes from any disk. Maps come
// in natural order. What a Mac adds (__MACOSX/, ._ files, .DS_Store) is
// passed over without a word; an entry that no folder may hold (a name that
// leads out, a zip inside the zip, a folder's entry with bytes) gets a note.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/map_set.h"
#include "zip/zip_reader.h"

struct ZipMap {
  std::string folder;  // in the zip, "" for its top, "Campaign/Level1"
  // In the new zip, and as the map is named beside the zip's own name:
  // the folder, without the top folder of a zip that holds one campaign.
  std::string path;
  std::array<std::optional<std::size_t>, kLayerCount> layers;  // indexes of `entries`
  std::string reason;                                          // why the folder is no map, or empty
};

// An entry passed over, and why: "extra.zip: a zip inside the zip is not opened".
struct ZipNote {
  std::string name;
  std::string text;
};

struct ZipPlan {
  std::vector<ZipMap> maps;
  std::vector<ZipNote> notes;
  std::string title;    // the campaign's folder, for a zip of one campaign folder
  bool single = false;  // the zip is one map
};

ZipPlan planZipMaps(const std::vector<ZipEntry>& entries);

// Whether a file's name is a zip's: ".zip" at its end, in any case.
bool hasZipExtension(std::string_view name);
