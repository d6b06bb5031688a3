/*
 * Checks how a list of file names, held in memory, becomes a verdict on a folder. One table of
 * cases goes through readFolderNames, and each row gives the names, the case rule and the verdict
 * they must yield. The reason has to be read with the rest of the verdict: it is empty for a whole
 * map and also for a folder with no layer.
 */
#include "input/map_folder_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::optional<std::size_t> kNone = std::nullopt;
using Files = std::array<std::optional<std::size_t>, kLayerCount>;

struct FolderCase {
  const char* what;
  std::vector<std::string> names;
  LayerCase rule;
  // Slots stand in layer order and hold an index into names, so {1, 3, kNone, kNone, kNone, 0}
  // puts Surf.map at names[1], Dugg.map at names[3] and Fall.map, the last slot, at names[0].
  Files layerFiles;
  // Can be false beside a reason that is not empty: under Exact, hIGH.map fills no slot yet is
  // still named in the reason.
  bool holdsLayer;
  const char* reason;
};

// Folders as a disk lists them, under both rules: which file each layer is,
// and what a folder that is no map says.
TEST(LookAtNames, WhichFileIsEachLayerAndWhyAFolderIsNoMap) {
  const std::vector<FolderCase> cases = {
      {"a whole map",
       {"Fall.map", "Surf.map", "notes.txt", "Dugg.map"},
       LayerCase::Exact,
       {1, 3, kNone, kNone, kNone, 0},
       true,
       ""},
      {"no layer at all",
       {"notes.txt", "Surf.map.bak"},
       LayerCase::Exact,
       {kNone, kNone, kNone, kNone, kNone, kNone},
       false,
       ""},
      {"an empty folder",
       {},
       LayerCase::AnyCase,
       {kNone, kNone, kNone, kNone, kNone, kNone},
       false,
       ""},
      {"surf.map, exactly",
       {"surf.map", "Dugg.map"},
       LayerCase::Exact,
       {kNone, 1, kNone, kNone, kNone, kNone},
       true,
       "no Surf.map here (it holds surf.map: the name must be Surf.map)"},
      {"surf.map, any case",
       {"surf.map", "DUGG.MAP"},
       LayerCase::AnyCase,
       {0, 1, kNone, kNone, kNone, kNone},
       true,
       ""},
      {"layers but no Surf.map: the first in layer order",
       {"Fall.map", "Erod.map", "Dugg.map"},
       LayerCase::Exact,
       {kNone, 2, kNone, kNone, 1, 0},
       true,
       "no Surf.map here (it holds Dugg.map, but a map needs Surf.map too)"},
      {"another case of another layer is named, not taken",
       {"hIGH.map"},
       LayerCase::Exact,
       {kNone, kNone, kNone, kNone, kNone, kNone},
       false,
       "no Surf.map here (it holds hIGH.map, but a map needs Surf.map too)"},
      {"one layer in two cases: its own name first",
       {"dugg.map", "Dugg.map", "SURF.MAP"},
       LayerCase::AnyCase,
       {2, 1, kNone, kNone, kNone, kNone},
       true,
       ""},
      {"one layer in two other cases: the first listed",
       {"DUGG.MAP", "dugg.map", "Surf.map"},
       LayerCase::AnyCase,
       {2, 0, kNone, kNone, kNone, kNone},
       true,
       ""},
      {"a name that only starts like a layer",
       {"Surf.map2", "XSurf.map"},
       LayerCase::AnyCase,
       {kNone, kNone, kNone, kNone, kNone, kNone},
       false,
       ""},
  };
  for (const FolderCase& c : cases) {
    const FolderVerdict folder = readFolderNames(c.names, c.rule);
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and c.what tells
    // which row failed.
    EXPECT_EQ(folder.layerFiles, c.layerFiles) << c.what;
    EXPECT_EQ(folder.holdsLayer, c.holdsLayer) << c.what;
    EXPECT_EQ(folder.reason, c.reason) << c.what;
  }
}

}  // namespace
