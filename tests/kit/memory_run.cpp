/*
 * Runs a whole conversion with strings and byte vectors in place of files. One function hands out
 * layers from a MemoryFolder, another hands out a new level file backed by a buffer that can fail,
 * and runInMemory joins both with a string console and input for runConversion. The reader and the
 * opener keep references to the folder and the level string, so both must outlive them.
 */
#include "kit/memory_run.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "kit/failing_stream.h"
#include "text/exit_word.h"
#include "text/stream_bytes.h"

LayerReader memoryLayerReader(const MemoryFolder& folder) {
  return [&folder](const std::string& fileName, std::optional<std::int64_t> expectedSize,
                   MapLayer& layer) {
    // Reset first, so that a refusal below leaves just the name and nothing of an earlier load.
    layer = MapLayer{};
    layer.fileName = fileName;
    for (std::size_t i = 0; i < kLayerCount; ++i) {
      if (layerFileName(static_cast<LayerId>(i)) != fileName) continue;
      const auto& bytes = folder[i];
      if (!bytes) return LayerOutcome::NotOpened;
      const auto size = static_cast<std::int64_t>(bytes->size());
      // An expected size of 0 is compared too; an empty optional alone skips the check.
      if (expectedSize && *expectedSize != size) return LayerOutcome::SizeDiffers;
      layer = layerFromBytes(fileName, *bytes);
      return LayerOutcome::Loaded;
    }
    return LayerOutcome::NotOpened;
  };
}

MemoryFolder readMapFolder(const std::filesystem::path& folder) {
  MemoryFolder layers;
  for (std::size_t i = 0; i < kLayerCount; ++i) {
    std::ifstream in(folder / layerFileName(static_cast<LayerId>(i)), std::ios::binary);
    if (!in) continue;
    std::ostringstream bytes;
    // An empty file sets the fail bit of bytes here, but the string is still empty, so its slot
    // becomes an empty vector, unlike the unset slot of a missing file.
    bytes << in.rdbuf();
    const std::string read = std::move(bytes).str();
    layers[i] = std::vector<std::uint8_t>(read.begin(), read.end());
  }
  return layers;
}

MapLayer layerFromBytes(const std::string& fileName, const std::vector<std::uint8_t>& bytes) {
  MapLayer layer;
  layer.fileName = fileName;
  layer.present = true;
  layer.size = static_cast<std::int64_t>(bytes.size());
  // An empty file still gets one byte of storage, while size stays 0.
  layer.bytes = std::make_unique<std::uint8_t[]>(std::max<std::size_t>(bytes.size(), 1));
  std::copy(bytes.begin(), bytes.end(), layer.bytes.get());
  return layer;
}

namespace {

struct MemoryNewFile {
  explicit MemoryNewFile(const FileFault& fault)
      : buffer(fault.at == FileFault::At::Write ? fault.room : std::string::npos,
               fault.at == FileFault::At::Flush) {}
  testing_support::FailingBuffer buffer;
  // Declared after buffer, whose address it takes.
  std::ostream stream{&buffer};
};

}  // namespace

NewFileOpener memoryFileOpener(std::string& file, FileFault fault, const std::string& shown) {
  return [&file, fault, shown]() {
    const std::string partial = shown + ".memory.partial";
    if (fault.at == FileFault::At::Create) {
      return unmadeFile("Making " + partial + " failed: Permission denied");
    }
    NewFile made;
    auto state = std::make_shared<MemoryNewFile>(fault);
    // The sink gets a bare pointer; the copy of state that finish captures keeps the stream alive.
    made.sink = streamSink(&state->stream);
    const std::string writeFailure = "Writing " + partial + " failed: No space left on device";
    const std::string renameFailure =
        "Putting " + partial + " in place of " + shown + " failed: Is a directory";
    const std::string closeFailure = "Closing " + partial + " failed: Input/output error";
    made.finish = [&file, fault, state, writeFailure, renameFailure, closeFailure](bool complete) {
      // Tested before complete, so a failed write is reported even when the file is to be dropped.
      if (!state->stream) return FileOutcome{FileEnd::Failed, writeFailure};
      if (!complete) return FileOutcome{FileEnd::Dropped, {}};
      if (fault.at == FileFault::At::ReadOnly) return FileOutcome{FileEnd::KeptReadOnly, {}};
      if (fault.at == FileFault::At::Close) return FileOutcome{FileEnd::Failed, closeFailure};
      if (fault.at == FileFault::At::Rename) return FileOutcome{FileEnd::Failed, renameFailure};
      // The move gives the buffer's text away, so finish is good for one call.
      file = std::move(state->buffer.taken);
      return FileOutcome{FileEnd::InPlace, {}};
    };
    return made;
  };
}

void runInMemory(const MemoryFolder& folder, std::string_view input, MemoryRun& run,
                 FileFault fault) {
  run.console.clear();
  // Moving the cleared string in, and out again below, can spare repeated runs a new allocation.
  std::ostringstream console(std::move(run.console));
  std::istringstream in{std::string(input)};
  const RunIo io{memoryLayerReader(folder), memoryFileOpener(run.level, fault),
                 streamSink(&console), [&console, &in] { promptAndWait(console, in); }};
  run.end = runConversion(io).end;
  run.console = std::move(console).str();
}

MemoryRun runInMemory(const MemoryFolder& folder, std::string_view input, std::string_view oldLevel,
                      FileFault fault) {
  MemoryRun run;
  run.level = std::string(oldLevel);
  runInMemory(folder, input, run, fault);
  return run;
}
