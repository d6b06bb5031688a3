// The layer files of a map folder on disk, read whole into memory through
// the folder held open. A layer that is no regular file (a FIFO, a socket, a
// device, a folder) is never read, and nothing here ever blocks on one: it
// counts as a file that cannot be opened.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "input/map_layer.h"
#include "input/map_set.h"
#include "platform/platform.h"

// Opens `fileName` in `folder`, measures it and, when `expectedSize` is
// empty or matches, reads it whole into `layer`. The file is closed on return.
LayerOutcome loadLayerFile(const FolderHandle& folder, const std::filesystem::path& fileName,
                           std::optional<std::int64_t> expectedSize, MapLayer& layer);

// Reads the layers from `folder`.
LayerReader diskLayerReader(const Folder& folder);
