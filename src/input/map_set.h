// The six layers of one map, loaded in their fixed order with the checks and
// console messages of the loading step. Loading goes through a LayerReader so
// that the same rules apply to files on disk and to layers held in memory.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "input/map_layer.h"
#include "text/text_sink.h"

// The layers in load order.
enum class LayerId { Surf, Dugg, Cror, High, Erod, Fall };
constexpr std::size_t kLayerCount = 6;

// "Surf.map" and so on.
const std::string& layerFileName(LayerId id);

struct MapSet {
  std::array<MapLayer, kLayerCount> layers;   // indexed by LayerId
  std::int64_t commonSize = 0;                // size of Surf.map; bounds every cell walk
  LayerOutcome ended = LayerOutcome::Loaded;  // the outcome that ended a load that failed
};

// "Surf.map is 3.0 GiB, more than the 16 MiB a layer may have, so it was
// not read; ...": the run's message for a layer past kMostLayerBytes.
std::string layerPastTheBoundMessage(const std::string& fileName, std::int64_t size);

inline const MapLayer& layerOf(const MapSet& set, LayerId id) {
  return set.layers[static_cast<std::size_t>(id)];
}

// Reads one layer: opens the file of that name, measures it and, when
// `expectedSize` is empty or matches, reads it whole into `layer`.
using LayerReader = std::function<LayerOutcome(
    const std::string& fileName, std::optional<std::int64_t> expectedSize, MapLayer& layer)>;

// Loads the six layers in order, one file at a time, printing each load message
// on `trace`. Returns false on the first failure, whose message has no line
// end and is also left in `failure`; nothing after it is opened.
bool loadMapSet(const LayerReader& readLayer, ConsoleTrace& trace, MapSet& set,
                std::string& failure);
