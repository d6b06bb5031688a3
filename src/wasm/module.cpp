// The conversion core as a WebAssembly module, a WASI reactor, for the page
// that converts in the browser and for the node runner. Its host (one
// script, src/web/module_host.js) writes the six layers into blocks the
// module hands out (each present or absent, as bytes), which become the
// layers themselves, asks for a run, and reads back what the run made: how
// it ended and its message, the map's line, the page's data and cells, and
// the map's entry for a campaign's list. The narration and the level file go
// out in blocks as they are made, the narration through standard output
// (WASI fd_write on descriptor 1) and the level file through the host's
// level_write, so that the module never holds either whole; to draw the
// level, the module reads it back from the host (level_read), keeping only
// the map's own grid of it. The zip of many level files, the order of a
// campaign's maps, which folder is a map, and the lines about a level file
// that was not put in place come from here too, so that every front-end says
// the same.
//
// Every call takes and returns plain numbers and pointers into the module's
// memory. The module trusts none of them: a pointer must lie in a block that
// `allocate` handed out and that is not released, with its length inside it,
// and a call that breaks that changes nothing and returns kBadCall. A memory
// that cannot grow ends the call in a trap, never in a write through a null
// pointer; the host then makes a fresh module.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "input/map_folder_names.h"
#include "input/map_set.h"
#include "level/level_format.h"
#include "page/cell_encoding.h"
#include "page/index_page.h"
#include "page/json_writer.h"
#include "page/page_data.h"
#include "page/page_writer.h"
#include "run/conversion_driver.h"
#include "run/next_step.h"
#include "run/run_entry.h"
#include "run/run_line.h"
#include "text/natural_order.h"
#include "text/output_file.h"
#include "text/text_sink.h"
#include "zip/zip_names.h"
#include "zip/zip_writer.h"

// The host calls these by name; only a WebAssembly build can export them so.
#if defined(__wasm__)
#define MAP2LEVELDATA_EXPORT(name) extern "C" __attribute__((export_name(name)))
#define MAP2LEVELDATA_IMPORT(name) \
  extern "C" __attribute__((import_module("map2leveldata"), import_name(name)))
#else
#define MAP2LEVELDATA_EXPORT(name) extern "C"
#define MAP2LEVELDATA_IMPORT(name) extern "C"
#endif

// The level file's next `size` bytes, handed to the host as they are made.
MAP2LEVELDATA_IMPORT("level_write") void levelWrite(const char* bytes, std::int32_t size);
// Up to `room` bytes of the level file of the last run, from where the last
// call left off, read back from the host; 0 at its end.
MAP2LEVELDATA_IMPORT("level_read") std::int32_t levelRead(char* bytes, std::int32_t room);

// Built without exceptions, the standard operator new returns null when the
// memory cannot grow, and the code after it writes from address 0. A trap
// ends the call instead; the nothrow forms still return null, which the core
// turns into its TooLarge outcome.
#if defined(__wasm__)
void* operator new(std::size_t size) {
  void* bytes = std::malloc(size > 0 ? size : 1);
  if (bytes == nullptr) __builtin_trap();
  return bytes;
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return std::malloc(size > 0 ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return std::malloc(size > 0 ? size : 1);
}
void operator delete(void* bytes) noexcept {
  std::free(bytes);
}
void operator delete[](void* bytes) noexcept {
  std::free(bytes);
}
void operator delete(void* bytes, std::size_t) noexcept {
  std::free(bytes);
}
void operator delete[](void* bytes, std::size_t) noexcept {
  std::free(bytes);
}
void operator delete(void* bytes, const std::nothrow_t&) noexcept {
  std::free(bytes);
}
void operator delete[](void* bytes, const std::nothrow_t&) noexcept {
  std::free(bytes);
}
#endif

namespace {

// What a host reads back, by result_data and result_size.
constexpr std::size_t kMessage = 0;    // the message the run ended with, without a line end
constexpr std::size_t kLine = 1;       // "converted, 40 x 40 cells on a grid of 48 x 48, ..."
constexpr std::size_t kPageData = 2;   // the page's data (JSON), as the preview page holds it
constexpr std::size_t kPageCells = 3;  // the page's cells (base64), likewise
constexpr std::size_t kEntry = 4;      // the map's entry in a campaign's list, with its thumbnail
constexpr std::size_t kZip = 5;        // the zip made last
constexpr std::size_t kText = 6;       // what the last call that answers in text answered
constexpr std::size_t kNextStep = 7;   // what to do when the run did not convert, or empty
constexpr std::size_t kResults = 8;
constexpr std::array<std::string_view, kResults> kResultNames = {
    "message", "line", "pageData", "pageCells", "entry", "zip", "text", "nextStep"};

// How a run ended, as convert returns it.
constexpr int kConverted = 0;
constexpr int kRefused = 1;
constexpr int kLoadFailed = 2;
constexpr int kStopped = 3;
constexpr int kNotDrawn = 4;
constexpr std::size_t kEndings = 5;
constexpr std::array<std::string_view, kEndings> kEndingNames = {
    "converted", "refused", "load failed", "stopped",
    "not drawn"};  // converted, but its level could not be read back to draw it

// Every call that checks what it is given answers so when it broke the rules.
constexpr int kBadCall = -1;
constexpr int kDone = 0;

struct Block {
  std::uintptr_t at = 0;  // 0: a free entry
  std::size_t size = 0;
};
// A host holds a few blocks at a time: a layer or a name on its way in.
constexpr std::size_t kMostBlocks = 256;

// A layer the host set: a block it wrote, now the module's.
struct HeldLayer {
  std::shared_ptr<std::uint8_t[]> bytes;
  std::int64_t size = 0;
};

struct State {
  std::array<std::optional<HeldLayer>, kLayerCount> layers;
  std::array<std::string, kResults> results;
  // The blocks handed out and not yet released, in a table of their own:
  // recording one must need no memory, or a full memory could not say no.
  std::array<Block, kMostBlocks> blocks{};
  std::vector<ZipFile> zipFiles;
  bool zipOpen = false;  // between zip_begin and zip_finish, unless a bad call closed it
};

State& state() {
  static State s;
  return s;
}

// Whether `size` bytes at `bytes` lie in one live block; no bytes need none.
bool inBlock(const void* bytes, std::int32_t size) {
  if (size < 0) return false;
  if (size == 0) return true;
  const auto at = reinterpret_cast<std::uintptr_t>(bytes);
  for (const Block& block : state().blocks) {
    if (block.at != 0 && at >= block.at && at - block.at <= block.size &&
        static_cast<std::size_t>(size) <= block.size - (at - block.at)) {
      return true;
    }
  }
  return false;
}

std::optional<std::string_view> textIn(const char* bytes, std::int32_t size) {
  if (!inBlock(bytes, size)) return std::nullopt;
  return size == 0 ? std::string_view() : std::string_view(bytes, static_cast<std::size_t>(size));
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

// A layer the host set, lent to the run as it is: no copy.
LayerOutcome layerFromHost(const std::string& fileName, std::optional<std::int64_t> expectedSize,
                           MapLayer& layer) {
  layer = MapLayer{};
  layer.fileName = fileName;
  for (std::size_t i = 0; i < kLayerCount; ++i) {
    const std::optional<HeldLayer>& held = state().layers[i];
    if (layerFileName(static_cast<LayerId>(i)) != fileName) continue;
    if (!held) return LayerOutcome::NotOpened;
    if (expectedSize && *expectedSize != held->size) return LayerOutcome::SizeDiffers;
    layer.present = true;
    layer.size = held->size;
    layer.bytes = held->bytes;
    return LayerOutcome::Loaded;
  }
  return LayerOutcome::NotOpened;
}

// The level file, handed to the host as the writers make it; the text sink
// before it already gathers its bytes into blocks.
struct LevelOutput : std::streambuf {
  std::streamsize xsputn(const char* data, std::streamsize size) override {
    constexpr std::streamsize kMostAtOnce = std::numeric_limits<std::int32_t>::max();
    for (std::streamsize done = 0; done < size;) {
      const std::streamsize part = std::min(size - done, kMostAtOnce);
      levelWrite(data + done, static_cast<std::int32_t>(part));
      done += part;
    }
    return size;
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
  }
};

// The level file of the last run, read back from the host a block at a time.
// Its block is on the heap: the module's stack is 64 KiB in all.
struct LevelInput : std::streambuf {
  static constexpr std::size_t kBlockSize = std::size_t{64} * 1024;
  std::vector<char> block = std::vector<char>(kBlockSize);
  int_type underflow() override {
    const std::int32_t got = levelRead(block.data(), static_cast<std::int32_t>(block.size()));
    if (got <= 0) return traits_type::eof();
    setg(block.data(), block.data(), block.data() + got);
    return traits_type::to_int_type(block[0]);
  }
};

// A block handed out, now a layer's: given back when no run holds it.
std::shared_ptr<std::uint8_t[]> takenOver(void* bytes) {
  return {static_cast<std::uint8_t*>(bytes),
          [](std::uint8_t* held) { ::operator delete(held, std::nothrow); }};
}

// The host holds the level file; it is in place whenever it is complete.
NewFile levelToHost(std::ostream& stream) {
  NewFile file;
  file.stream = &stream;
  file.finish = [](bool complete) {
    return FileOutcome{complete ? FileEnd::InPlace : FileEnd::Dropped, {}};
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

// The page's data and cells and the map's entry, from the level file read
// back, the map's own grid of it; false, with none of them, when it cannot
// be read back or drawn.
bool describeLevel(const RunReport& run, const std::string& map) {
  State& s = state();
  LevelInput input;
  std::istream in(&input);
  LevelFile level;
  LevelReadError error;
  if (!readLevelFile(in, level, error, static_cast<std::size_t>(run.geometry.side))) return false;
  const PageNames names{"leveldata.txt", map + ".png", map + " \xe2\x80\x94 leveldata.txt"};
  const PageLooks looks{&run.needsLook, run.geometry.sourceWidth, true};
  // The summary alone, not the preview page: that would link the whole
  // preview page's text into the module, which the page holds already.
  const LevelSummary summary = summarizeLevel(level);
  JsonWriter data{nullptr, &s.results[kPageData]};
  writePageData(data, level, summary, names, looks);
  std::ostringstream cells;
  PageText text = makePageText(&cells);
  if (!writeCellData(text, level, summary) || !closeText(text)) return false;
  s.results[kPageCells] = cells.str();
  IndexEntry entry = indexEntryOf(map, run, true, s.results[kNextStep]);
  entry.thumbnail = makeThumbnail(level);
  s.results[kEntry] = indexData(map, {entry});
  return true;
}

// {"results":{"level":0,...},"endings":["converted",...],"layers":["Surf.map",...],
//  "badCall":-1,"messages":{"noMapHere":"no map here: ..."}}
std::string description() {
  std::string text;
  JsonWriter json{nullptr, &text};
  beginObject(json);
  jsonKey(json, "results");
  beginObject(json);
  for (std::size_t i = 0; i < kResultNames.size(); ++i) {
    jsonMember(json, kResultNames[i], static_cast<std::int64_t>(i));
  }
  endObject(json);
  jsonKey(json, "endings");
  beginArray(json);
  for (const std::string_view ending : kEndingNames) jsonText(json, ending);
  endArray(json);
  jsonKey(json, "layers");
  beginArray(json);
  for (std::size_t i = 0; i < kLayerCount; ++i) {
    jsonText(json, layerFileName(static_cast<LayerId>(i)));
  }
  endArray(json);
  jsonMember(json, "badCall", kBadCall);
  jsonKey(json, "messages");
  beginObject(json);
  jsonTextMember(json, "noMapHere", kNoMapHere);
  endObject(json);
  endObject(json);
  return text;
}

}  // namespace

// What the host reads the other calls by, as JSON: returns the result that holds it.
MAP2LEVELDATA_EXPORT("describe") int describe() {
  state().results[kText] = description();
  return static_cast<int>(kText);
}

// A block of `size` bytes for the host to write into, or 0 when there is no room.
MAP2LEVELDATA_EXPORT("allocate") void* allocate(std::int32_t size) {
  if (size < 0) return nullptr;
  for (Block& block : state().blocks) {
    if (block.at != 0) continue;
    const auto length = static_cast<std::size_t>(size);
    void* bytes = ::operator new(length > 0 ? length : 1, std::nothrow);
    if (bytes != nullptr) block = Block{reinterpret_cast<std::uintptr_t>(bytes), length};
    return bytes;
  }
  return nullptr;  // the host holds too many blocks
}

MAP2LEVELDATA_EXPORT("release") int release(void* bytes) {
  for (Block& block : state().blocks) {
    if (bytes == nullptr || block.at != reinterpret_cast<std::uintptr_t>(bytes)) continue;
    block = Block{};
    ::operator delete(bytes, std::nothrow);
    return kDone;
  }
  return kBadCall;
}

// Layer `id` (0 Surf.map to 5 Fall.map, as describe lists them) is the
// block at `bytes`, whole, of `size` bytes: the module takes it over, and it
// is no longer the host's to release. A negative size makes the layer absent.
MAP2LEVELDATA_EXPORT("set_layer") int setLayer(int id, void* bytes, std::int32_t size) {
  if (id < 0 || static_cast<std::size_t>(id) >= kLayerCount) return kBadCall;
  std::optional<HeldLayer>& layer = state().layers[static_cast<std::size_t>(id)];
  if (size < 0) {
    layer.reset();
    return kDone;
  }
  for (Block& block : state().blocks) {
    if (bytes == nullptr || block.at != reinterpret_cast<std::uintptr_t>(bytes)) continue;
    if (block.size != static_cast<std::size_t>(size)) return kBadCall;
    layer.reset();  // an earlier layer's memory is given back first
    layer = HeldLayer{takenOver(bytes), size};
    block = Block{};
    return kDone;
  }
  return kBadCall;
}

// Converts the layers set, as a run in the map's folder would with no
// argument, but for the prompt; `map` (UTF-8) is the folder's name, for the
// page. The level file goes to the host as it is made; with `draw` 1 the
// module then reads it back to make the page's data. The totals of a
// converted map's line are counted in a pass of their own, for a drawn run
// alone: a run whose level only goes to a file, as the node runner's, does
// no more than the native program, and its line is empty. Returns how it
// ended, an index into describe's endings.
MAP2LEVELDATA_EXPORT("convert") int convert(const char* map, std::int32_t mapLength, int draw) {
  const std::optional<std::string_view> mapName = textIn(map, mapLength);
  if (!mapName) return kBadCall;
  const bool drawn = draw == 1;
  State& s = state();
  // Given back, not only emptied: the last run's page data would sit beside this run's.
  for (std::string& result : s.results) result = std::string();
  StandardOutput output;
  std::ostream console(&output);
  std::istringstream input;
  LevelOutput levelOutput;
  std::ostream level(&levelOutput);
  RunIo io{layerFromHost, [&level] { return levelToHost(level); }, &console, &input};
  io.waitAtEnd = false;
  io.countTotals = drawn;
  const RunReport run = runConversion(io);
  console.flush();
  s.results[kMessage] = withoutLineEnd(run.message);
  if (drawn || !runConverted(run)) s.results[kLine] = runLine(run);
  s.results[kNextStep] = nextStep(run, RunPlace::Named);
  if (run.end != RunEnd::Completed) return endingOf(run.end);
  if (!drawn) return kConverted;
  if (describeLevel(run, std::string(*mapName))) return kConverted;
  for (const std::size_t which : {kPageData, kPageCells, kEntry}) {
    s.results[which].clear();
  }
  return kNotDrawn;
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
// Level2 before Level10, as the native run lists them. 1 or 0.
MAP2LEVELDATA_EXPORT("natural_less")
int naturalLessExport(const char* a, std::int32_t aLength, const char* b, std::int32_t bLength) {
  const std::optional<std::string_view> x = textIn(a, aLength), y = textIn(b, bLength);
  if (!x || !y) return kBadCall;
  return naturalLess(*x, *y) ? 1 : 0;
}

// Whether a folder holding the files `names` (UTF-8, each ended by a NUL)
// is a map, with layer names matched in any case (`anyCase` 1) or exactly:
// the text result is {"layerFiles":[0,null,...],"holdsLayer":true,"reason":""},
// each layer's file an index into the names.
MAP2LEVELDATA_EXPORT("look_at_names")
int lookAtNamesExport(const char* names, std::int32_t size, int anyCase) {
  const std::optional<std::string_view> given = textIn(names, size);
  if (!given || (!given->empty() && given->back() != '\0')) return kBadCall;
  std::vector<std::string> list;
  for (std::size_t at = 0; at < given->size();) {
    const std::size_t end = given->find('\0', at);
    list.emplace_back(given->substr(at, end - at));
    at = end + 1;
  }
  const MapFolderNames folder =
      lookAtNames(list, anyCase == 1 ? LayerCase::AnyCase : LayerCase::Exact);
  std::string& text = state().results[kText];
  text.clear();
  JsonWriter json{nullptr, &text};
  beginObject(json);
  jsonKey(json, "layerFiles");
  beginArray(json);
  for (const std::optional<std::size_t>& file : folder.layerFiles) {
    if (file) {
      jsonNumber(json, static_cast<std::int64_t>(*file));
    } else {
      jsonNull(json);
    }
  }
  endArray(json);
  jsonFlagMember(json, "holdsLayer", folder.holdsLayer);
  jsonTextMember(json, "reason", folder.reason);
  endObject(json);
  return kDone;
}

// The line a run prints when leveldata.txt did not take its place, as the
// text result: `step` -1 for a level file marked read-only, else the step
// that failed (0 making, 1 writing, 2 flushing, 3 closing, 4 renaming) the
// partial file `partial`, for the system's `reason`.
MAP2LEVELDATA_EXPORT("level_file_message")
int levelFileMessageExport(int step, const char* partial, std::int32_t partialLength,
                           const char* reason, std::int32_t reasonLength) {
  const std::optional<std::string_view> name = textIn(partial, partialLength);
  const std::optional<std::string_view> why = textIn(reason, reasonLength);
  if (!name || !why || step < -1 || step > static_cast<int>(FileStep::Rename)) return kBadCall;
  FileOutcome outcome{FileEnd::KeptReadOnly, {}};
  if (step >= 0) {
    outcome.end = FileEnd::Failed;
    outcome.failure = failedStep(static_cast<FileStep>(step), std::string(*name),
                                 std::string(kLevelFileName), std::string(*why));
  }
  state().results[kText] = levelFileMessage(outcome);
  return kDone;
}

// Starts a zip afresh: whatever an earlier one left is gone.
MAP2LEVELDATA_EXPORT("zip_begin") int zipBegin() {
  State& s = state();
  s.zipFiles.clear();
  s.zipOpen = true;
  return kDone;
}

// Adds a file to the zip begun: its name (UTF-8), its bytes, copied, and its
// local time, year to second (one a zip cannot hold is 1980-01-01 00:00). A
// bad call closes the zip, so that it is never made with a file missing.
MAP2LEVELDATA_EXPORT("zip_add")
int zipAdd(const char* name, std::int32_t nameLength, const char* bytes, std::int32_t size,
           int year, int month, int day, int hour, int minute, int second) {
  State& s = state();
  const std::optional<std::string_view> entry = textIn(name, nameLength);
  const std::optional<std::string_view> content = textIn(bytes, size);
  if (!s.zipOpen || !entry || !content) {
    s.zipFiles.clear();
    s.zipOpen = false;
    return kBadCall;
  }
  s.zipFiles.push_back({std::string(*entry), std::string(*content),
                        ZipTime{year, month, day, hour, minute, second}});
  return kDone;
}

// Makes the zip of the files added since zip_begin, as the zip result, each
// under a name that unpacks safely everywhere; the text result lists those
// names (JSON), in the order added. 1 made, 0 too large, kBadCall when no
// zip is open.
MAP2LEVELDATA_EXPORT("zip_finish") int zipFinish() {
  State& s = state();
  if (!s.zipOpen) return kBadCall;
  std::vector<std::string> names;
  for (const ZipFile& file : s.zipFiles) names.push_back(file.name);
  names = safeEntryNames(names);
  std::string& text = s.results[kText];
  text.clear();
  JsonWriter json{nullptr, &text};
  beginArray(json);
  for (std::size_t i = 0; i < names.size(); ++i) {
    s.zipFiles[i].name = names[i];
    jsonText(json, names[i]);
  }
  endArray(json);
  s.results[kZip].clear();
  const bool made = writeZip(s.zipFiles, s.results[kZip]);
  s.zipFiles.clear();
  s.zipOpen = false;
  return made ? 1 : 0;
}
