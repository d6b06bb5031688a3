// The module's calls that read a zip for the page (zip/zip_reader.h): the
// page slices the archive's file as these say and inflates an entry with
// the browser's own DecompressionStream; the rules, the plan of its maps and
// the check of what came out are the core's, as the native program's are.
#include <string>

#include "page/json_writer.h"
#include "wasm/module_state.h"
#include "zip/zip_maps.h"

namespace {

void writeEntries(JsonWriter& json, const std::vector<ZipEntry>& entries) {
  jsonKey(json, "entries");
  beginArray(json);
  for (const ZipEntry& entry : entries) {
    beginObject(json);
    jsonTextMember(json, "name", entry.name);
    jsonMember(json, "offset", static_cast<std::int64_t>(entry.headerOffset));
    jsonMember(json, "packed", static_cast<std::int64_t>(entry.packedSize));
    jsonMember(json, "size", static_cast<std::int64_t>(entry.size));
    jsonMember(json, "method", entry.method);
    jsonTextMember(json, "refusal",
                   entry.flaw == ZipEntryFlaw::None ? std::string() : zipLayerRefusal(entry));
    endObject(json);
  }
  endArray(json);
}

void writeMaps(JsonWriter& json, const ZipPlan& plan) {
  jsonKey(json, "maps");
  beginArray(json);
  for (const ZipMap& map : plan.maps) {
    beginObject(json);
    jsonTextMember(json, "folder", map.folder);
    jsonTextMember(json, "path", map.path);
    jsonTextMember(json, "reason", map.reason);
    jsonKey(json, "layers");
    beginArray(json);
    for (const auto& layer : map.layers) {
      if (layer) {
        jsonNumber(json, static_cast<std::int64_t>(*layer));
      } else {
        jsonNull(json);
      }
    }
    endArray(json);
    endObject(json);
  }
  endArray(json);
}

// The zip `archive` names, and its entry `index`, when both are there.
ReadZip* readZip(std::int32_t archive) {
  State& s = state();
  if (archive < 0 || static_cast<std::size_t>(archive) >= s.readZips.size()) return nullptr;
  return &s.readZips[static_cast<std::size_t>(archive)];
}
const ZipEntry* zipEntry(std::int32_t archive, std::int32_t index) {
  const ReadZip* zip = readZip(archive);
  if (zip == nullptr || index < 0 || static_cast<std::size_t>(index) >= zip->entries.size()) {
    return nullptr;
  }
  return &zip->entries[static_cast<std::size_t>(index)];
}

}  // namespace

// Forgets every zip read so far, as a drop starts.
MAP2LEVELDATA_EXPORT("zip_forget") int zipForget() {
  state().readZips.clear();
  return kDone;
}

// Where the directory of an archive of `size` bytes lies, from its last
// bytes (kZipTailBytes of them, or all of a shorter one): 1 with the text
// result {"archive","start","size"} (JSON), the archive the number the
// calls below take; 0 with why it is no zip it can read.
MAP2LEVELDATA_EXPORT("zip_end")
int zipEndExport(const char* tail, std::int32_t tailLength, double size) {
  const std::optional<std::string_view> bytes = textIn(tail, tailLength);
  if (!bytes || !isCount(size) || bytes->size() > static_cast<std::uint64_t>(size)) {
    return kBadCall;
  }
  State& s = state();
  std::string& text = s.results[kText];
  text.clear();
  ReadZip zip;
  if (!readZipEnd(*bytes, static_cast<std::uint64_t>(size), zip.end, text)) return 0;
  s.readZips.push_back(std::move(zip));
  const ZipEnd& end = s.readZips.back().end;
  JsonWriter json{nullptr, &text};
  beginObject(json);
  jsonMember(json, "archive", static_cast<std::int64_t>(s.readZips.size() - 1));
  jsonMember(json, "start", static_cast<std::int64_t>(end.directoryStart));
  jsonMember(json, "size", static_cast<std::int64_t>(end.directorySize));
  endObject(json);
  return 1;
}

// The entries of the directory zip_end found, and the plan of their maps:
// 1 with the text result {"entries","maps","notes","title","single"}
// (JSON), 0 with why the directory cannot be read.
MAP2LEVELDATA_EXPORT("zip_plan")
int zipPlanExport(std::int32_t archive, const char* directory, std::int32_t length) {
  const std::optional<std::string_view> bytes = textIn(directory, length);
  ReadZip* zip = readZip(archive);
  if (!bytes || zip == nullptr) return kBadCall;
  std::string& text = state().results[kText];
  text.clear();
  if (!readZipDirectory(*bytes, zip->end, zip->entries, text)) return 0;
  const ZipPlan plan = planZipMaps(zip->entries);
  JsonWriter json{nullptr, &text};
  beginObject(json);
  writeEntries(json, zip->entries);
  writeMaps(json, plan);
  jsonKey(json, "notes");
  beginArray(json);
  for (const ZipNote& note : plan.notes) jsonText(json, note.name + ": " + note.text);
  endArray(json);
  jsonTextMember(json, "title", plan.title);
  jsonFlagMember(json, "single", plan.single);
  endObject(json);
  return 1;
}

// Where the packed bytes of the archive's entry `index` start, from the
// first 30 bytes at its header: 1 with the text result the offset, 0 with
// the layer's line (also when the zip's layers came to their bound).
MAP2LEVELDATA_EXPORT("zip_data_start")
int zipDataStartExport(std::int32_t archive, std::int32_t index, const char* header,
                       std::int32_t length) {
  State& s = state();
  const std::optional<std::string_view> bytes = textIn(header, length);
  const ZipEntry* entry = zipEntry(archive, index);
  if (!bytes || entry == nullptr) return kBadCall;
  const ReadZip& zip = *readZip(archive);
  std::uint64_t start = 0;
  std::string problem;
  if (!zipLayerWithinBound(*entry, zip.unpacked, s.results[kText])) return 0;
  if (!zipDataStart(*bytes, *entry, zip.end, start, problem)) {
    s.results[kText] = zipLayerRefusal(*entry, problem);
    return 0;
  }
  s.results[kText] = std::to_string(start);
  return 1;
}

// Whether the bytes the archive's entry `index` unpacked to are its own
// (`more`: they went on past its size): 1, counted to the zip's layers, or 0
// with the layer's line as the text result.
MAP2LEVELDATA_EXPORT("zip_check")
int zipCheckExport(std::int32_t archive, std::int32_t index, const char* bytes, std::int32_t length,
                   int more) {
  const std::optional<std::string_view> unpacked = textIn(bytes, length);
  const ZipEntry* entry = zipEntry(archive, index);
  if (!unpacked || entry == nullptr) return kBadCall;
  std::string problem;
  if (!zipBytesMatch(*entry, unpacked->size(), crc32Of(*unpacked), more != 0, problem)) {
    state().results[kText] = zipLayerRefusal(*entry, problem);
    return 0;
  }
  readZip(archive)->unpacked += entry->size;
  return 1;
}
