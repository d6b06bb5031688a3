// Micro-benchmarks of the conversion passes on a large map set in memory,
// writing into sinks that drop their text: the cost of deciding and
// formatting, without the cost of the output devices.
#include <benchmark/benchmark.h>

#include <type_traits>

#include "bench_maps.h"
#include "convert/event_list_converter.h"
#include "convert/height_converter.h"
#include "convert/resource_converter.h"
#include "convert/tiles_section.h"
#include "kit/memory_run.h"
#include "text/text_sink.h"

namespace {

constexpr std::size_t kCells = std::size_t{1} << 20;

const MapSet& largeSet() {
  static const MemoryFolder folder = [] {
    MemoryFolder f;
    for (std::size_t layer = 0; layer < kLayerCount; ++layer)
      f[layer] = bench_maps::layerBytes(layer, 127, 127, kCells);
    return f;
  }();
  static const MapSet set = [] {
    MapSet s;
    ConsoleTrace dropped = makeConsoleTrace(ByteSink{});
    std::string failure;
    loadMapSet(memoryLayerReader(folder), dropped, s, failure);
    return s;
  }();
  return set;
}

// Takes every byte and keeps none: the trace is formatted in full, as it is
// for a real console, but costs no device.
constexpr ByteSink kNowhere{nullptr, [](void*, const char*, std::size_t) { return true; }};

template <typename Pass>
void runPass(benchmark::State& state, Pass pass) {
  const MapSet& set = largeSet();
  const GridGeometry geometry = computeGridGeometry(127, 127);
  for (auto _ : state) {
    LevelText level = makeLevelText(kNowhere);
    ConsoleTrace trace = makeConsoleTrace(kNowhere);
    // As a run makes them, noting the cells that need a look where a pass does.
    NeedsLook looks;
    if constexpr (std::is_invocable_v<Pass, LevelText&, ConsoleTrace&, const MapSet&,
                                      const GridGeometry&, NeedsLook*>) {
      pass(level, trace, set, geometry, &looks);
    } else {
      pass(level, trace, set, geometry);
    }
    benchmark::DoNotOptimize(trace.buffer.used);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kCells));
}

void Tiles(benchmark::State& state) {
  runPass(state, writeTilesSection);
}
void Height(benchmark::State& state) {
  runPass(state, writeHeightSection);
}
void Resources(benchmark::State& state) {
  runPass(state, writeResourcesSection);
}
void Landslides(benchmark::State& state) {
  runPass(state, [](LevelText& l, ConsoleTrace& t, const MapSet& s, const GridGeometry& g,
                    NeedsLook* looks) { writeEventList(l, t, s, g, EventKind::Landslide, looks); });
}
void LavaSpread(benchmark::State& state) {
  runPass(state,
          [](LevelText& l, ConsoleTrace& t, const MapSet& s, const GridGeometry& g,
             NeedsLook* looks) { writeEventList(l, t, s, g, EventKind::LavaSpread, looks); });
}

BENCHMARK(Tiles)->Unit(benchmark::kMillisecond);
BENCHMARK(Height)->Unit(benchmark::kMillisecond);
BENCHMARK(Resources)->Unit(benchmark::kMillisecond);
BENCHMARK(Landslides)->Unit(benchmark::kMillisecond);
BENCHMARK(LavaSpread)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
