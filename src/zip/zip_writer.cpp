/*
 * Builds zip archives in memory, as strings of little-endian fields. writeZip makes a ZipRecord
 * for each file, appends what localHeaderOf returns and then the file's data, and hands the same
 * records to directoryOf, which adds the central directory and the end record. localHeaderOf and
 * directoryOf both write through putCommonFields, so a file's two descriptions agree. A caller
 * that writes a file at a time keeps this order, with directoryOf last.
 */
#include "zip/zip_writer.h"

#include <array>
#include <limits>

namespace {

// Each entry is what eight steps of the CRC make of one byte value. For 128, seven shifts bring
// the set bit down to bit 0, and the eighth step leaves 0xEDB88320.
constexpr std::array<std::uint32_t, 256> makeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = makeCrcTable();

void put16(std::string& out, std::uint32_t value) {
  out += static_cast<char>(value & 0xffu);
  out += static_cast<char>((value >> 8) & 0xffu);
}

void put32(std::string& out, std::uint32_t value) {
  put16(out, value & 0xffffu);
  put16(out, value >> 16);
}

constexpr std::uint32_t kVersion = 20;        // 2.0: stored files in folders
constexpr std::uint32_t kUtf8Names = 0x0800;  // general purpose flag 11

struct DosTime {
  std::uint32_t date = (0u << 9) | (1u << 5) | 1u;  // 1980-01-01
  std::uint32_t time = 0;                           // 00:00:00
};

// The ranges are checked before the casts to unsigned, so no negative value reaches the shifts;
// 2107 is the last year because seven bits hold at most 127. 2024-03-15 13:45:31 gives date 0x586F
// and time 0x6DAF, its seconds halved to 15.
DosTime dosTimeOf(const ZipTime& t) {
  const bool fits = t.year >= 1980 && t.year <= 2107 && t.month >= 1 && t.month <= 12 &&
                    t.day >= 1 && t.day <= 31 && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 &&
                    t.minute <= 59 && t.second >= 0 && t.second <= 59;
  if (!fits) return {};
  const auto u = [](int value) { return static_cast<std::uint32_t>(value); };
  return {(u(t.year - 1980) << 9) | (u(t.month) << 5) | u(t.day),
          (u(t.hour) << 11) | (u(t.minute) << 5) | (u(t.second) / 2)};
}

// The fields a local header and a central directory entry share, from the
// version needed to the name's length.
void putCommonFields(std::string& out, const ZipRecord& record) {
  put16(out, kVersion);
  put16(out, kUtf8Names);
  put16(out, record.deflated ? 8 : 0);
  const DosTime time = dosTimeOf(record.time);
  put16(out, time.time);
  put16(out, time.date);
  put32(out, record.crc);
  put32(out, static_cast<std::uint32_t>(record.packedSize));
  put32(out, static_cast<std::uint32_t>(record.size));
  put16(out, static_cast<std::uint32_t>(record.name.size()));
  put16(out, 0);  // no extra field
}

void putCentralEntry(std::string& out, const ZipRecord& record) {
  put32(out, kCentralEntrySignature);
  // Made by Unix, version 2.0: unzip then takes the names' bytes as they are
  // (UTF-8, as flag 11 says), where for MS-DOS it would read them as CP437.
  put16(out, (3u << 8) | kVersion);
  putCommonFields(out, record);
  put16(out, 0);               // no comment
  put16(out, 0);               // disk 0
  put16(out, 0);               // internal attributes
  put32(out, 0100644u << 16);  // a regular file, rw-r--r--
  put32(out, static_cast<std::uint32_t>(record.offset));
  out += record.name;
}

constexpr std::uint64_t kLimit = std::numeric_limits<std::uint32_t>::max();

}  // namespace

std::uint32_t crc32Of(std::string_view bytes) {
  // Starting from all ones makes leading zero bytes change the result; the same inversion at the
  // end makes the CRC of no bytes 0.
  std::uint32_t c = 0xffffffffu;
  for (const char ch : bytes) c = kCrcTable[(c ^ static_cast<std::uint8_t>(ch)) & 0xffu] ^ (c >> 8);
  return c ^ 0xffffffffu;
}

std::string localHeaderOf(const ZipRecord& record) {
  if (record.name.size() > kLargestShortField) return {};
  std::string header;
  put32(header, kLocalHeaderSignature);
  putCommonFields(header, record);
  return header + record.name;
}

bool directoryOf(const std::vector<ZipRecord>& records, std::uint64_t offset,
                 std::string_view comment, std::string& out) {
  if (records.size() > kLargestShortField || comment.size() > kLargestShortField) return false;
  out.clear();
  for (const ZipRecord& record : records) {
    if (record.offset > kLimit || record.size > kLimit || record.packedSize > kLimit) return false;
    putCentralEntry(out, record);
  }
  // The offset is tested by itself first, so that the 64-bit sum after it cannot wrap.
  if (offset > kLimit || offset + out.size() + kEndRecordSize + comment.size() > kLimit) {
    return false;
  }
  // Taken before the end record joins the same string, or that record would count as directory.
  const auto directorySize = static_cast<std::uint32_t>(out.size());
  put32(out, kEndRecordSignature);
  put16(out, 0);  // this disk
  put16(out, 0);  // the directory's disk
  put16(out, static_cast<std::uint32_t>(records.size()));
  put16(out, static_cast<std::uint32_t>(records.size()));
  put32(out, directorySize);
  put32(out, static_cast<std::uint32_t>(offset));
  put16(out, static_cast<std::uint32_t>(comment.size()));
  out += comment;
  return true;
}

bool writeZip(const std::vector<ZipFile>& files, std::string& archive) {
  std::uint64_t total = kEndRecordSize;
  for (const ZipFile& file : files) {
    // A name is written twice, in the local header and in the central entry. Unpacked sizes make
    // this an upper bound, as packed bytes are used only when smaller: "a.txt" with 10 bytes gives
    // 22 + 30 + 46 + 10 + 10 = 118.
    total += kLocalHeaderSize + kCentralEntrySize + 2 * file.name.size() + file.bytes.size();
    if (file.name.size() > kLargestShortField) return false;
  }
  if (files.size() > kLargestShortField || total > kLimit) return false;
  archive.clear();
  archive.reserve(static_cast<std::size_t>(total));
  std::vector<ZipRecord> records;
  for (const ZipFile& file : files) {
    const std::uint64_t size = file.bytes.size();
    const bool deflated = !file.packed.empty() && file.packed.size() < file.bytes.size();
    const std::string& data = deflated ? file.packed : file.bytes;
    // archive.size() is read before the header is appended, so it is where that header starts. The
    // CRC is of the unpacked bytes even when the file is deflated.
    records.push_back(
        {file.name, file.time, crc32Of(file.bytes), size, data.size(), deflated, archive.size()});
    archive += localHeaderOf(records.back());
    archive += data;
  }
  std::string directory;
  if (!directoryOf(records, archive.size(), {}, directory)) return false;
  archive += directory;
  return true;
}
