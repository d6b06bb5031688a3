/*
 * Loads a map's layers through the caller's reader, driven by one table that gives each layer's
 * name, whether it is required and its messages. The size of the first layer is passed to the
 * reader for those that follow. A missing optional layer is noted on the trace and loading goes
 * on; other failures end it.
 */
#include "input/map_set.h"

#include <string_view>

namespace {

struct LayerRules {
  std::string fileName;
  bool required;
  std::string_view absentMessage;     // optional layers: printed with a line end
  std::string_view notOpenedFailure;  // required layers: printed without one
  std::string_view sizeFailure;
};

// The load table, in load order. The odd wordings are the tool's own and are
// kept exactly: users and scripts know them.
const std::array<LayerRules, kLayerCount>& layerRules() {
  // The position in this table is the LayerId, so the order here must match the enum. Surf.map has
  // no size message because it is read with no expected size.
  static const std::array<LayerRules, kLayerCount> rules = {{
      {"Surf.map", true, "", "Couldn't open Surf.map file!!", ""},
      {"Dugg.map", true, "", "Couldn't open Dugg.map file!",
       "Dugg.map does not match Surf.map size"},
      {"Cror.map", false,
       "Couldn't open Cror.map file!. It probably doesn't exist. Proceeding regardless...", "",
       "Cror.map does not mach Surf.map size"},
      {"High.map", false, "Couldn't open High.map file! We'll proceed without it...", "",
       "High.map does not match Surf.map size"},
      {"Erod.map", false, "Couldn't open Erod.map file! We'll proceed without it...", "",
       "Erod.map does not match Surf.map size"},
      {"Fall.map", false, "Couldn't open Fall.map file! We'll proceed without it...", "",
       "Fall.map does not match Surf.map size"},
  }};
  return rules;
}

}  // namespace

const std::string& layerFileName(LayerId id) {
  return layerRules()[static_cast<std::size_t>(id)].fileName;
}

bool loadMapSet(const LayerReader& readLayer, ConsoleTrace& trace, MapSet& set,
                std::string& failure) {
  // Clears what an earlier load left. After a failure the layers loaded so far remain in `set`, so
  // it is complete only when true is returned.
  set = MapSet{};
  failure.clear();
  const auto fail = [&](std::string message) {
    putText(trace, message);
    failure = std::move(message);
    return false;
  };
  // If Surf.map has 80016 bytes, the others must have exactly 80016 too, which is (80016 - 16) / 2
  // = 40000 cells each.
  std::optional<std::int64_t> expectedSize;  // none for Surf.map, which sets it
  for (std::size_t i = 0; i < kLayerCount; ++i) {
    const LayerRules& rules = layerRules()[i];
    MapLayer& layer = set.layers[i];
    const LayerOutcome outcome = readLayer(rules.fileName, expectedSize, layer);
    // Sets the table's name whatever the reader stored there.
    layer.fileName = rules.fileName;
    switch (outcome) {
      case LayerOutcome::Loaded:
        if (!expectedSize) {
          expectedSize = layer.size;
          set.commonSize = layer.size;
        }
        break;
      case LayerOutcome::NotOpened:
        // Drops anything the reader left, so that cellAt reads this layer as 0 everywhere.
        layer = MapLayer{rules.fileName, false, 0, nullptr};
        if (rules.required) return fail(std::string(rules.notOpenedFailure));
        putText(trace, rules.absentMessage);
        putChar(trace, '\n');
        break;
      // Being optional excuses only a layer that can't be opened; one that is there with another
      // size stops the load.
      case LayerOutcome::SizeDiffers: return fail(std::string(rules.sizeFailure));
      case LayerOutcome::TooLarge:
        return fail("Couldn't load " + rules.fileName +
                    ": it is too big to hold in memory. Check that it really is a map layer.");
      case LayerOutcome::ReadShort:
        return fail("Couldn't read all of " + rules.fileName +
                    ": it gave fewer bytes than its size. Check that nothing else is changing it.");
    }
  }
  return true;
}
