#include "input/map_set.h"

#include <string_view>

#include "text/counted.h"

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

std::string layerPastTheBoundMessage(const std::string& fileName, std::int64_t size) {
  return fileName + " is " + sizeInWords(size) + ", more than the " +
         std::to_string(kMostLayerBytes >> 20) +
         " MiB a layer may have, so it was not read; a map's layers are a few kilobytes each.";
}

const std::string& layerFileName(LayerId id) {
  return layerRules()[static_cast<std::size_t>(id)].fileName;
}

namespace {

// The message that ends the load for a layer that could not be taken, or
// nothing when the load goes on without it (an optional layer not there).
std::string failureOf(const LayerRules& rules, LayerOutcome outcome, const MapLayer& layer) {
  const std::int64_t size = layer.size;
  switch (outcome) {
    case LayerOutcome::Loaded: return {};
    case LayerOutcome::NotOpened:
    case LayerOutcome::NotAFile:
    case LayerOutcome::Unreadable:
      return rules.required ? std::string(rules.notOpenedFailure) : std::string();
    case LayerOutcome::SizeDiffers: return std::string(rules.sizeFailure);
    case LayerOutcome::PastTheBound: return layerPastTheBoundMessage(rules.fileName, size);
    case LayerOutcome::TooLarge:
      return "Couldn't load " + rules.fileName +
             ": it is too big to hold in memory. Check that it really is a map layer.";
    // Whether required or not: a layer that is there is never left out unseen.
    case LayerOutcome::Refused: return layer.refusal;
    case LayerOutcome::ReadShort:
      return "Couldn't read all of " + rules.fileName +
             ": it gave fewer bytes than its size. Check that nothing else is changing it.";
  }
  return {};
}

}  // namespace

bool loadMapSet(const LayerReader& readLayer, ConsoleTrace& trace, MapSet& set,
                std::string& failure) {
  set = MapSet{};
  failure.clear();
  std::optional<std::int64_t> expectedSize;  // none for Surf.map, which sets it
  for (std::size_t i = 0; i < kLayerCount; ++i) {
    const LayerRules& rules = layerRules()[i];
    MapLayer& layer = set.layers[i];
    const LayerOutcome outcome = readLayer(rules.fileName, expectedSize, layer);
    layer.fileName = rules.fileName;
    // A reader that read past the bound all the same is refused here.
    const LayerOutcome taken = outcome == LayerOutcome::Loaded && layer.size > kMostLayerBytes
                                   ? LayerOutcome::PastTheBound
                                   : outcome;
    failure = failureOf(rules, taken, layer);
    if (!failure.empty()) {
      putText(trace, failure);
      set.ended = taken;
      return false;
    }
    if (taken != LayerOutcome::Loaded) {  // an optional layer, absent
      layer = MapLayer{rules.fileName, false, 0, nullptr, {}};
      putText(trace, rules.absentMessage);
      putChar(trace, '\n');
    } else if (!expectedSize) {
      expectedSize = layer.size;
      set.commonSize = layer.size;
    }
  }
  return true;
}
