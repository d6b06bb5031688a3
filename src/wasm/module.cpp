// The conversion core as a WebAssembly module, a WASI reactor, for the page
// that converts in the browser and for the node runner: its exports. Its
// host (one script, src/web/module_host.js) writes the six layers into
// blocks the module hands out (module_memory.cpp), which become the layers
// themselves, asks for a run, and reads back what the run made: how it
// ended and its message, the map's line, the page's data and cells, and the
// map's entry for a list of maps. The narration and the level file go out
// in blocks as they are made (module_streams.h). The zip of many level
// files, the order of a campaign's maps, which folder is a map, the summary
// of a list of maps, the lines about a level file that was not put in place
// and the words a host says of a map come from here too, so that every
// front-end says the same. A memory that cannot grow ends the call in a
// trap; the host then makes a fresh module.
#include <array>
#include <cstdint>
#include <cstdio>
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
#include "run/maps_summary.h"
#include "run/next_step.h"
#include "run/run_entry.h"
#include "run/run_line.h"
#include "text/exit_word.h"
#include "text/natural_order.h"
#include "text/output_file.h"
#include "text/text_sink.h"
#include "wasm/module_state.h"
#include "wasm/module_streams.h"
#include "zip/zip_names.h"
#include "zip/zip_writer.h"

namespace {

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

int endingOf(RunEnd end) {
  switch (end) {
    case RunEnd::Completed: return kConverted;
    case RunEnd::MapRefused: return kRefused;
    case RunEnd::ListStopped: return kStopped;
    case RunEnd::LoadFailed: break;
  }
  return kLoadFailed;
}

// How a run's level file was read back to be drawn.
enum class ReadBack { Drawn, NotDrawn, BadCall };

// The page's data and cells and the map's entry, from the level file read
// back, the map's own grid of it; none of them when it cannot be read back
// or drawn, or the host broke the rules in giving it back.
ReadBack describeLevel(const RunReport& run, const std::string& map) {
  State& s = state();
  LevelInput input;
  LevelFile level;
  LevelReadError error;
  const bool read =
      readLevelFile(levelInput(input), level, error, static_cast<std::size_t>(run.geometry.side));
  if (input.overran) return ReadBack::BadCall;
  if (!read) return ReadBack::NotDrawn;
  const PageNames names = pageNamesOf(kLevelFileName, "leveldata", map);
  const PageLooks looks{&run.needsLook, run.geometry.sourceWidth, true};
  // The summary alone, not the preview page: that would link the whole
  // preview page's text into the module, which the page holds already.
  const LevelSummary summary = summarizeLevel(level);
  JsonWriter data{nullptr, &s.results[kPageData]};
  writePageData(data, level, summary, names, looks);
  std::string cells;
  PageText text = makePageText(stringSink(cells));
  if (!writeCellData(text, level, summary) || !closeText(text)) return ReadBack::NotDrawn;
  s.results[kPageCells] = std::move(cells);
  IndexEntry entry = indexEntryOf(map, run, true, s.results[kNextStep]);
  entry.thumbnail = makeThumbnail(level);
  s.results[kEntry] = indexData(map, "", {entry});
  return ReadBack::Drawn;
}

// The steps of putting the level file in place, as level_file_message numbers them.
constexpr std::array<std::string_view, 5> kStepNames = {"making", "writing", "flushing", "closing",
                                                        "renaming"};

void describeNames(JsonWriter& json, std::string_view key, const auto& names) {
  jsonKey(json, key);
  beginArray(json);
  for (const std::string_view name : names) jsonText(json, name);
  endArray(json);
}

// The words every host says as the native program does.
void describeMessages(JsonWriter& json) {
  jsonKey(json, "messages");
  beginObject(json);
  jsonTextMember(json, "noMapHere", kNoMapHere);
  jsonTextMember(json, "cannotBeRead", kCannotBeRead);
  jsonTextMember(json, "zipCannotBeRead", kZipCannotBeRead);
  jsonTextMember(json, "levelFile", kLevelFileName);
  jsonTextMember(json, "prompt", kExitPrompt);
  // A map's status on a list's card, as levels.html says it.
  jsonTextMember(json, "converted", indexStatusText(IndexStatus::Converted));
  jsonTextMember(json, "failed", indexStatusText(IndexStatus::Failed));
  endObject(json);
}

// {"results":{"message":0,...},"endings":["converted",...],"layers":["Surf.map",...],
//  "steps":["making",...],"badCall":-1,"messages":{"noMapHere":"no map here: ...",...}}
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
  describeNames(json, "endings", kEndingNames);
  std::vector<std::string_view> layers;
  for (std::size_t i = 0; i < kLayerCount; ++i) {
    layers.emplace_back(layerFileName(static_cast<LayerId>(i)));
  }
  describeNames(json, "layers", layers);
  describeNames(json, "steps", kStepNames);
  jsonMember(json, "mostLayerBytes", kMostLayerBytes);
  jsonMember(json, "zipTailBytes", static_cast<std::int64_t>(kZipTailBytes));
  jsonMember(json, "badCall", kBadCall);
  describeMessages(json);
  endObject(json);
  return text;
}

// A made-up map of 127 x 127 cells whose cells take every way through the
// conversion: landslides, lava spread, erosion, crystals and ore; each
// layer's cells run through its cycle of values.
void setWarmUpLayers() {
  constexpr std::size_t kSide = 127;
  constexpr std::size_t kSize = 16 + 2 * kSide * kSide;
  const std::array<std::vector<std::uint8_t>, kLayerCount> cycles = {
      {{0, 1, 2, 4, 5, 8, 10, 11, 6, 9},
       {0, 1, 2, 3, 4},
       {0, 1, 3, 9, 16, 2},
       {3, 5, 7, 2},
       {0, 2, 4, 6, 8},
       {0, 1, 2, 3}}};
  for (std::size_t id = 0; id < kLayerCount; ++id) {
    std::shared_ptr<std::uint8_t[]> bytes(new std::uint8_t[kSize]());
    std::uint8_t* layer = bytes.get();
    layer[8] = layer[12] = kSide;
    const std::vector<std::uint8_t>& cycle = cycles[id];
    for (std::size_t cell = 0; cell < kSide * kSide; ++cell) {
      layer[16 + 2 * cell] = cycle[cell % cycle.size()];
    }
    state().layers[id] = HeldLayer{std::move(bytes), static_cast<std::int64_t>(kSize)};
  }
}

}  // namespace

// What the host reads the other calls by, as JSON: returns the result that holds it.
MAP2LEVELDATA_EXPORT("describe") int describe() {
  state().results[kText] = description();
  return static_cast<int>(kText);
}

// Converts the layers set, as a run in the map's folder would with no
// argument, but for the prompt; `map` (UTF-8) is the folder's name, for the
// page. The level file goes to the host as it is made; with `draw` 1 the
// module then reads it back to make the page's data. The totals of a
// converted map's line are counted in a pass of their own, for a drawn run
// alone: a run whose level only goes to a file, as the node runner's, does
// no more than the native program, and its line is empty. A drawn run whose
// level cannot be read back ends "not drawn", its line saying so; a host that
// gives back more than the room it was given breaks the rules. Returns how
// it ended, an index into describe's endings.
MAP2LEVELDATA_EXPORT("convert") int convert(const char* map, std::int32_t mapLength, int draw) {
  const std::optional<std::string_view> given = textIn(map, mapLength);
  if (!given) return kBadCall;
  // Copied now: the host may do anything with its block while the run calls out.
  const std::string mapName(*given);
  const bool drawn = draw == 1;
  State& s = state();
  // Given back, not only emptied: the last run's page data would sit beside this run's.
  for (std::string& result : s.results) result = std::string();
  RunIo io{layerFromHost, levelToHost, standardOutput()};
  io.waitAtEnd = false;
  io.countTotals = drawn;
  const RunReport run = runConversion(io);
  std::fflush(stdout);
  s.results[kMessage] = withoutLineEnd(run.message);
  if (drawn || !runConverted(run)) s.results[kLine] = runLine(run);
  s.results[kNextStep] = nextStep(run, RunPlace::Named);
  if (run.end != RunEnd::Completed) return endingOf(run.end);
  if (!drawn) return kConverted;
  const ReadBack drawing = describeLevel(run, mapName);
  if (drawing == ReadBack::Drawn) return kConverted;
  for (const std::size_t which : {kPageData, kPageCells, kEntry}) {
    s.results[which].clear();
  }
  if (drawing == ReadBack::BadCall) return kBadCall;
  s.results[kLine] = "converted, but this page could not read its level back to draw it; " +
                     std::string(kLevelFileName) + " can still be saved";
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
MAP2LEVELDATA_EXPORT("read_folder_names")
int readFolderNamesExport(const char* names, std::int32_t size, int anyCase) {
  const std::optional<std::string_view> given = textIn(names, size);
  if (!given || (!given->empty() && given->back() != '\0')) return kBadCall;
  std::vector<std::string> list;
  for (std::size_t at = 0; at < given->size();) {
    const std::size_t end = given->find('\0', at);
    list.emplace_back(given->substr(at, end - at));
    at = end + 1;
  }
  const FolderVerdict folder =
      readFolderNames(list, anyCase == 1 ? LayerCase::AnyCase : LayerCase::Exact);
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

// The same with the file's raw deflate stream, which the host's own deflate
// made (the browser's CompressionStream): the zip holds it deflated.
MAP2LEVELDATA_EXPORT("zip_add_packed")
int zipAddPacked(const char* name, std::int32_t nameLength, const char* bytes, std::int32_t size,
                 const char* packed, std::int32_t packedSize, int year, int month, int day,
                 int hour, int minute, int second) {
  State& s = state();
  const std::optional<std::string_view> deflated = textIn(packed, packedSize);
  if (!deflated ||
      zipAdd(name, nameLength, bytes, size, year, month, day, hour, minute, second) != kDone) {
    s.zipFiles.clear();
    s.zipOpen = false;
    return kBadCall;
  }
  s.zipFiles.back().packed = std::string(*deflated);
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

// Sets the six layers to a made-up map of 127 x 127 cells, for a host to
// warm its engine up on before a map maker's first map; convert with no
// layers set anew then converts it.
MAP2LEVELDATA_EXPORT("warm_up") int warmUp() {
  setWarmUpLayers();
  return kDone;
}

// The name of a level file's partial file, as the text result:
// "leveldata.txt.3fa9c2d1.partial" for the host's random `number`.
MAP2LEVELDATA_EXPORT("partial_name") int partialName(std::uint32_t number) {
  state().results[kText] = std::string(kLevelFileName) + partialSuffix(number);
  return kDone;
}

// The summary of a list of maps, as the text result: "3 of 4 maps
// converted; 7 cells in 2 maps need a look". Counts are whole numbers, none
// larger than the maps but the cells.
MAP2LEVELDATA_EXPORT("list_summary")
int listSummaryExport(double converted, double maps, double looks, double mapsWithLooks) {
  if (!isCount(converted) || !isCount(maps) || !isCount(looks) || !isCount(mapsWithLooks) ||
      converted > maps || mapsWithLooks > maps || mapsWithLooks > looks) {
    return kBadCall;
  }
  const auto count = [](double value) { return static_cast<std::int64_t>(value); };
  state().results[kText] =
      listSummary({count(converted), count(maps), count(looks), count(mapsWithLooks)});
  return kDone;
}

// The line of a level file a host could not write into a map's folder, as
// the text result: `shown` names the file, `reason` says why (both UTF-8).
MAP2LEVELDATA_EXPORT("level_not_written")
int levelNotWrittenExport(const char* shown, std::int32_t shownLength, const char* reason,
                          std::int32_t reasonLength) {
  const std::optional<std::string_view> name = textIn(shown, shownLength);
  const std::optional<std::string_view> why = textIn(reason, reasonLength);
  if (!name || !why) return kBadCall;
  state().results[kText] = levelNotWrittenMessage(*name, *why);
  return kDone;
}

// The line of a layer a host will not read, as the text result: `name`
// (UTF-8) is `size` bytes, past describe's mostLayerBytes.
MAP2LEVELDATA_EXPORT("layer_past_the_bound")
int layerPastTheBoundExport(const char* name, std::int32_t nameLength, double size) {
  const std::optional<std::string_view> file = textIn(name, nameLength);
  if (!file || !isPastTheBound(size)) return kBadCall;
  state().results[kText] =
      layerPastTheBoundMessage(std::string(*file), static_cast<std::int64_t>(size));
  return kDone;
}

// What to do about layer `name` (UTF-8), which a host read itself and could
// not take, as the text result: `why` 0 when it could not be read, 1 when
// it is past describe's mostLayerBytes, 2 when a zip holds it and does not
// give it.
MAP2LEVELDATA_EXPORT("refused_layer_step")
int refusedLayerStepExport(const char* name, std::int32_t nameLength, int why) {
  const std::optional<std::string_view> file = textIn(name, nameLength);
  if (!file || why < 0 || why > 2) return kBadCall;
  constexpr LayerOutcome kWhy[] = {LayerOutcome::Unreadable, LayerOutcome::PastTheBound,
                                   LayerOutcome::Refused};
  state().results[kText] = refusedLayerNextStep(std::string(*file), kWhy[why]);
  return kDone;
}
