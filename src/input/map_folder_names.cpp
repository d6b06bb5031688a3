#include "input/map_folder_names.h"

#include "text/unicode.h"

namespace {

// Whether a disk that keeps no case takes `a` and `b` for one name: equal
// in their canonical decomposition, case-folded (as macOS compares) or
// upper-cased (as Windows does).
bool sameInAnyCase(std::string_view a, std::string_view b) {
  return decomposed(a, simpleFold) == decomposed(b, simpleFold) ||
         decomposed(a, simpleUpper) == decomposed(b, simpleUpper);
}

// The name of layer `id` among `names`, its own first, then any case; none
// when no name matches in any case.
std::optional<std::size_t> nameInAnyCase(const std::vector<std::string>& names, LayerId id) {
  const std::string& layer = layerFileName(id);
  std::optional<std::size_t> other;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == layer) return i;
    if (!other && sameInAnyCase(names[i], layer)) other = i;
  }
  return other;
}

// Names that match a layer in any case are letters and dots alone (ASCII,
// ſ, ı), so they print as they are.
std::string missingSurfReason(const std::vector<std::string>& names,
                              const std::optional<std::size_t>& surfInAnyCase) {
  if (surfInAnyCase) {
    return "no Surf.map here (it holds " + names[*surfInAnyCase] + ": the name must be Surf.map)";
  }
  for (std::size_t id = 1; id < kLayerCount; ++id) {
    const std::optional<std::size_t> found = nameInAnyCase(names, static_cast<LayerId>(id));
    if (found) {
      return "no Surf.map here (it holds " + names[*found] + ", but a map needs Surf.map too)";
    }
  }
  return {};
}

}  // namespace

FolderVerdict readFolderNames(const std::vector<std::string>& names, LayerCase rule) {
  FolderVerdict folder;
  std::optional<std::size_t> surfInAnyCase;
  for (std::size_t id = 0; id < kLayerCount; ++id) {
    std::optional<std::size_t> found = nameInAnyCase(names, static_cast<LayerId>(id));
    if (id == 0) surfInAnyCase = found;
    if (found && rule == LayerCase::Exact &&
        names[*found] != layerFileName(static_cast<LayerId>(id))) {
      found.reset();
    }
    folder.layerFiles[id] = found;
    folder.holdsLayer = folder.holdsLayer || found.has_value();
  }
  if (!holdsSurf(folder)) folder.reason = missingSurfReason(names, surfInAnyCase);
  return folder;
}
