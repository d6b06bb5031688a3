/*
 * Runs the whole conversion without touching the disk. Layers come from a MemoryFolder through a
 * LayerReader, typed input comes from a string, and the level and console text are caught in
 * string streams and returned with the way the run ended.
 */
#include "app/memory_run.h"

#include <sstream>

// The returned reader holds a reference to folder, so the folder must outlive it.
LayerReader memoryLayerReader(const MemoryFolder& folder) {
  return [&folder](const std::string& fileName, std::optional<std::int64_t> expectedSize,
                   MapLayer& layer) {
    layer = MapLayer{};
    layer.fileName = fileName;
    for (std::size_t i = 0; i < kLayerCount; ++i) {
      if (layerFileName(static_cast<LayerId>(i)) != fileName) continue;
      const auto& bytes = folder[i];
      // An unset slot stands for a missing file; a slot holding zero bytes is a file that exists
      // and goes on to the size check.
      if (!bytes) return LayerOutcome::NotOpened;
      const auto size = static_cast<std::int64_t>(bytes->size());
      if (expectedSize && *expectedSize != size) return LayerOutcome::SizeDiffers;
      return makeLayerFromBytes(fileName, bytes->data(), size, layer) ? LayerOutcome::Loaded
                                                                        : LayerOutcome::TooLarge;
    }
    // A name that belongs to no layer is answered like a missing file.
    return LayerOutcome::NotOpened;
  };
}

MemoryRun runInMemory(const MemoryFolder& folder, std::string_view input) {
  std::ostringstream level;
  std::ostringstream console;
  std::istringstream in{std::string(input)};
  const RunIo io{memoryLayerReader(folder), &level, &console, &in};
  MemoryRun run;
  run.end = runConversion(io);
  run.console = console.str();
  run.level = level.str();
  return run;
}
