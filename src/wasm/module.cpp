// The conversion core as a WebAssembly module, a WASI reactor, for the page
// that converts in the browser and for the node runner. Its host copies the
// six layers in (each present or absent, as bytes), asks for a run, and
// reads back what the run made: the level file, how the run ended and its
// message, the map's line, the page's data and cells, and the map's entry
// for a campaign's list. The narration goes out as it is made, through
// standard output (WASI fd_write on descriptor 1), so that a host can show
// it or print it without the module holding it whole. The zip of many level
// files and the order of a campaign's maps come from here too. Every call
// takes and returns plain numbers and pointers into the module's memory.
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "app/conversion_driver.h"
#include "app/run_line.h"
#include "input/map_set.h"
#include "page/cell_encoding.h"
#include "page/index_page.h"
#include "page/json_writer.h"
#include "page/page_data.h"
#include "page/page_writer.h"
#include "text/natural_order.h"
#include "text/output_file.h"
#include "text/text_sink.h"
#include "zip/zip_writer.h"

// The host calls these by name; only a WebAssembly build can export them so.
#if defined(__wasm__)
#define MAP2LEVELDATA_EXPORT(name) extern "C" __attribute__((export_name(name)))
#else
#define MAP2LEVELDATA_EXPORT(name) extern "C"
#endif

namespace {

// What a host reads back after a run, by number.
constexpr std::size_t kLevel = 0;      // leveldata.txt, when the run completed
constexpr std::size_t kMessage = 1;    // the message the run ended with, without a line end
constexpr std::size_t kLine = 2;       // "converted, 40 x 40 cells on a grid of 48 x 48, ..."
constexpr std::size_t kPageData = 3;   // the page's data (JSON), as the preview page holds it
constexpr std::size_t kPageCells = 4;  // the page's cells (base64), likewise
constexpr std::size_t kEntry = 5;      // the map's entry in a campaign's list, with its thumbnail
constexpr std::size_t kZip = 6;        // the zip made last
constexpr std::size_t kResults = 7;

// How a run ended, as convert returns it.
constexpr int kConverted = 0;
constexpr int kRefused = 1;
constexpr int kLoadFailed = 2;
constexpr int kStopped = 3;

struct State {
  std::array<std::optional<std::string>, kLayerCount> layers;
  std::array<std::string, kResults> results;
  std::vector<ZipFile> zipFiles;
};

State& state() {
  static State s;
  return s;
}

// The narration, handed to standard output in the blocks the trace makes.
struct StandardOutput : std::streambuf {
  std::streamsize xsputn(const char* data, std::streamsize size) override {
    return static_cast<std::streamsize>(
        std::fwrite(data, 1, static_cast<std::size_t>(size), stdout));
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
  }
  int sync() override { return std::fflush(stdout) == 0 ? 0 : -1; }
};

LayerOutcome layerFromHost(const std::string& fileName, std::optional<std::int64_t> expectedSize,
                           MapLayer& layer) {
  layer = MapLayer{};
  layer.fileName = fileName;
  for (std::size_t i = 0; i < kLayerCount; ++i) {
    const std::optional<std::string>& bytes = state().layers[i];
    if (layerFileName(static_cast<LayerId>(i)) != fileName) continue;
    if (!bytes) return LayerOutcome::NotOpened;
    const auto size = static_cast<std::int64_t>(bytes->size());
    if (expectedSize && *expectedSize != size) return LayerOutcome::SizeDiffers;
    std::unique_ptr<std::uint8_t[]> copy(new (std::nothrow) std::uint8_t[bytes->size() + 1]);
    if (!copy) return LayerOutcome::TooLarge;
    std::copy(bytes->begin(), bytes->end(), copy.get());
    layer.present = true;
    layer.size = size;
    layer.bytes = std::move(copy);
    return LayerOutcome::Loaded;
  }
  return LayerOutcome::NotOpened;
}

// The level file goes into the results; it takes its place whenever it is complete.
NewFile levelResult(std::shared_ptr<std::ostringstream>& text) {
  text = std::make_shared<std::ostringstream>();
  NewFile file;
  file.stream = text.get();
  file.finish = [text](bool complete) {
    if (!complete) return FileOutcome{FileEnd::Dropped, {}};
    state().results[kLevel] = text->str();
    return FileOutcome{FileEnd::InPlace, {}};
  };
  return file;
}

int endingOf(RunEnd end) {
  switch (end) {
    case RunEnd::Completed: return kConverted;
    case RunEnd::MapRefused: return kRefused;
    case RunEnd::ListStopped: return kStopped;
    case RunEnd::LoadFailed: break;
  }
  return kLoadFailed;
}

// The page's data and cells and the map's entry, from the level file read back.
void describeLevel(const RunReport& run, const std::string& map) {
  State& s = state();
  std::istringstream in(s.results[kLevel]);
  LevelFile level;
  LevelReadError error;
  if (!readLevelFile(in, level, error)) return;
  const PageNames names{"leveldata.txt", map + ".png", map + " \xe2\x80\x94 leveldata.txt"};
  const PreviewPage page = preparePreviewPage(level, names);
  JsonWriter data{nullptr, &s.results[kPageData]};
  writePageData(data, level, page.summary, names);
  std::ostringstream cells;
  PageText text = makePageText(&cells);
  if (writeCellData(text, level, page.summary) && closeText(text)) {
    s.results[kPageCells] = cells.str();
  }
  IndexEntry entry;
  entry.name = map;
  entry.status = IndexStatus::Converted;
  entry.warning = cellCountWarning(run.totals, run.geometry);
  entry.geometry = run.geometry;
  entry.totals = run.totals;
  entry.thumbnail = makeThumbnail(level);
  s.results[kEntry] = indexData(map, {entry});
}

}  // namespace

MAP2LEVELDATA_EXPORT("allocate") void* allocate(std::size_t size) {
  return new (std::nothrow) std::uint8_t[size > 0 ? size : 1];
}

MAP2LEVELDATA_EXPORT("release") void release(void* bytes) {
  delete[] static_cast<std::uint8_t*>(bytes);
}

// Layer `id` (LayerId: 0 Surf.map to 5 Fall.map) holds `size` bytes at
// `bytes`, copied; a negative size makes it absent.
MAP2LEVELDATA_EXPORT("set_layer") void setLayer(int id, const char* bytes, std::int32_t size) {
  if (id < 0 || static_cast<std::size_t>(id) >= kLayerCount) return;
  std::optional<std::string>& layer = state().layers[static_cast<std::size_t>(id)];
  if (size < 0) {
    layer.reset();
  } else {
    layer.emplace(bytes, static_cast<std::size_t>(size));
  }
}

// Converts the layers set, as a run in the map's folder would with no
// argument, but for the prompt; `map` (UTF-8) is the folder's name, for the
// page. Returns how it ended: 0 converted, 1 refused, 2 load failed, 3 the
// list's width failure.
MAP2LEVELDATA_EXPORT("convert") int convert(const char* map, std::int32_t mapLength) {
  State& s = state();
  for (std::string& result : s.results) result.clear();
  StandardOutput output;
  std::ostream console(&output);
  std::istringstream input;
  std::shared_ptr<std::ostringstream> level;
  RunIo io{layerFromHost, [&level] { return levelResult(level); }, &console, &input};
  io.waitAtEnd = false;
  io.countTotals = true;
  const RunReport run = runConversion(io);
  console.flush();
  s.results[kMessage] = withoutLineEnd(run.message);
  s.results[kLine] = runLine(run);
  if (run.end == RunEnd::Completed) {
    describeLevel(run, std::string(map, static_cast<std::size_t>(mapLength)));
  }
  return endingOf(run.end);
}

MAP2LEVELDATA_EXPORT("result_data") const char* resultData(int which) {
  return which >= 0 && static_cast<std::size_t>(which) < kResults
             ? state().results[static_cast<std::size_t>(which)].data()
             : nullptr;
}

MAP2LEVELDATA_EXPORT("result_size") std::int32_t resultSize(int which) {
  if (which < 0 || static_cast<std::size_t>(which) >= kResults) return 0;
  return static_cast<std::int32_t>(state().results[static_cast<std::size_t>(which)].size());
}

// Whether the name `a` comes before `b` (both UTF-8) in a campaign's order:
// Level2 before Level10, as the native run lists them.
MAP2LEVELDATA_EXPORT("natural_less")
int naturalLessExport(const char* a, std::int32_t aLength, const char* b, std::int32_t bLength) {
  return naturalLess({a, static_cast<std::size_t>(aLength)}, {b, static_cast<std::size_t>(bLength)})
             ? 1
             : 0;
}

// Adds a file to the zip being made: its name (UTF-8) and its bytes, copied.
MAP2LEVELDATA_EXPORT("zip_add")
void zipAdd(const char* name, std::int32_t nameLength, const char* bytes, std::int32_t size) {
  state().zipFiles.push_back({std::string(name, static_cast<std::size_t>(nameLength)),
                              std::string(bytes, static_cast<std::size_t>(size))});
}

// Makes the zip of the files added since the last one, as result 6; false
// when it would be too large.
MAP2LEVELDATA_EXPORT("zip_finish") int zipFinish() {
  State& s = state();
  const bool made = writeZip(s.zipFiles, s.results[kZip]);
  s.zipFiles.clear();
  return made ? 1 : 0;
}
