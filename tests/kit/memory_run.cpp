#include "kit/memory_run.h"

#include <sstream>

LayerReader memoryLayerReader(const MemoryFolder& folder) {
  return [&folder](const std::string& fileName, std::optional<std::int64_t> expectedSize,
                   MapLayer& layer) {
    layer = MapLayer{};
    layer.fileName = fileName;
    for (std::size_t i = 0; i < kLayerCount; ++i) {
      if (layerFileName(static_cast<LayerId>(i)) != fileName) continue;
      const auto& bytes = folder[i];
      if (!bytes) return LayerOutcome::NotOpened;
      const auto size = static_cast<std::int64_t>(bytes->size());
      if (expectedSize && *expectedSize != size) return LayerOutcome::SizeDiffers;
      return makeLayerFromBytes(fileName, bytes->data(), size, layer) ? LayerOutcome::Loaded
                                                                      : LayerOutcome::TooLarge;
    }
    return LayerOutcome::NotOpened;
  };
}

void runInMemory(const MemoryFolder& folder, std::string_view input, MemoryRun& run) {
  run.console.clear();
  std::ostringstream console(std::move(run.console));
  std::istringstream in{std::string(input)};
  RunIo io{memoryLayerReader(folder), LevelDestination{}, &console, &in};
  io.level.memory = &run.level;
  run.end = runConversion(io);
  run.console = std::move(console).str();
}

MemoryRun runInMemory(const MemoryFolder& folder, std::string_view input,
                      std::string_view oldLevel) {
  MemoryRun run;
  run.level = std::string(oldLevel);
  runInMemory(folder, input, run);
  return run;
}
