// Whether a folder is a map, from the names of the files it holds alone: the
// rule every front-end applies, the native run to a folder it lists and the
// browser page to a folder that was dropped. A map folder holds Surf.map; a
// folder that holds other layers but no Surf.map gets a reason that says
// what is missing. Names are UTF-8, as the front-end reads them.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/map_set.h"

// How a layer's file name is matched: to the letter, as a disk that tells
// case apart finds it, or in any case, as a browser's files from a
// case-blind disk may come: any name that disk takes for the layer's (see
// sameInAnyCase), "SURF.MAP", "ſurf.map" and "HIGH.MAP" as "hıgh.map".
enum class LayerCase { Exact, AnyCase };

// A folder that holds no map and no folder with a map.
constexpr std::string_view kNoMapHere =
    "no map here: it holds no Surf.map, and no folder in it does";
// A folder that cannot be listed: this, then the system's reason.
constexpr std::string_view kCannotBeRead = "it cannot be read: ";

struct FolderVerdict {
  // The name taken for each layer, an index into the names: the layer's own
  // name first, then the first name in another case where the rule allows.
  std::array<std::optional<std::size_t>, kLayerCount> layerFiles;
  bool holdsLayer = false;  // it holds a file of any layer, by the rule
  // Empty when it holds Surf.map by the rule, or no layer in any case; else
  // "no Surf.map here (it holds surf.map: the name must be Surf.map)" or
  // "no Surf.map here (it holds Dugg.map, but a map needs Surf.map too)".
  std::string reason;
};

FolderVerdict readFolderNames(const std::vector<std::string>& names, LayerCase rule);

inline bool holdsSurf(const FolderVerdict& folder) {
  return folder.layerFiles[static_cast<std::size_t>(LayerId::Surf)].has_value();
}
