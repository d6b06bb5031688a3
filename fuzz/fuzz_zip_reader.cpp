// libFuzzer target: any bytes as a zip archive. Its end, its directory and
// each entry's header are read as a front-end reads them; nothing reads
// outside the bytes, every entry named a layer lies within the archive
// before its directory, every flaw has its words, and the plan of its maps
// names only entries it holds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "zip/zip_maps.h"
#include "zip/zip_reader.h"
#include "zip/zip_writer.h"

namespace {

void fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

// Each entry's bytes as the front-end would take them: its header, its data
// span, and a check of its stored bytes.
void readEntries(std::string_view archive, const ZipEnd& end,
                 const std::vector<ZipEntry>& entries) {
  for (const ZipEntry& entry : entries) {
    if (entry.flaw != ZipEntryFlaw::None && zipFlawText(entry).empty())
      fail("a flaw without words");
    if (entry.headerOffset >= archive.size()) continue;
    std::uint64_t start = 0;
    std::string problem;
    const std::string_view header = archive.substr(entry.headerOffset, kLocalHeaderSize);
    if (!zipDataStart(header, entry, end, start, problem)) continue;
    if (start > end.directoryStart || entry.packedSize > end.directoryStart - start) {
      fail("an entry's bytes reach past its archive's directory");
    }
    if (entry.method == 0) {
      const std::string_view stored = archive.substr(start, entry.packedSize);
      zipBytesMatch(entry, stored.size(), crc32Of(stored), false, problem);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view archive(reinterpret_cast<const char*>(data), size);
  const std::size_t tail = size < kZipTailBytes ? size : static_cast<std::size_t>(kZipTailBytes);
  ZipEnd end;
  std::string problem;
  if (!readZipEnd(archive.substr(size - tail), size, end, problem)) {
    if (problem.empty()) fail("an unread end without its reason");
    return 0;
  }
  if (end.directoryStart > size || end.directorySize > size - end.directoryStart) {
    fail("a directory outside the archive");
  }
  std::vector<ZipEntry> entries;
  if (!readZipDirectory(archive.substr(end.directoryStart, end.directorySize), end, entries,
                        problem)) {
    if (problem.empty() || !entries.empty()) fail("an unread directory without its reason");
    return 0;
  }
  readEntries(archive, end, entries);
  const ZipPlan plan = planZipMaps(entries);
  for (const ZipMap& map : plan.maps) {
    for (const auto& layer : map.layers) {
      if (layer && *layer >= entries.size()) fail("a map names an entry the zip does not hold");
    }
  }
  return 0;
}
