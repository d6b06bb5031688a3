// A map of a campaign held in memory: its layers, and its leveldata.txt in
// a string, as runMap takes it.
#pragma once

#include <string>

#include "campaign/campaign_run.h"
#include "kit/memory_run.h"

inline MapSource memoryMap(const std::string& name, const MemoryFolder& folder, std::string& level,
                           FileFault fault = {}) {
  MapSource source;
  source.name = name;
  source.layers = memoryLayerReader(folder);
  source.openLevel = memoryFileOpener(level, fault, name + "/leveldata.txt");
  return source;
}
