// Zip archives made field by field for the tests, so that a row can set
// what no tool writes: a flag, a method, a Unix mode, an offset, a ZIP64
// record, bytes before or after. Numbers little-endian, as the format has
// them; the CRC-32 is zlib's, not the product's.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

inline void le(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xffu);
}

inline std::uint32_t zlibCrc(const std::string& bytes) {
  return static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// Raw deflate, as a zip's method 8 holds it.
inline std::string zlibDeflate(const std::string& bytes) {
  z_stream s{};
  deflateInit2(&s, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&s, static_cast<uLong>(bytes.size())), '\0');
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  s.avail_in = static_cast<uInt>(bytes.size());
  s.next_out = reinterpret_cast<Bytef*>(out.data());
  s.avail_out = static_cast<uInt>(out.size());
  deflate(&s, Z_FINISH);
  out.resize(s.total_out);
  deflateEnd(&s);
  return out;
}

struct BuiltEntry {
  std::string name;   // as its bytes go into the archive
  std::string bytes;  // unpacked
  bool deflate = false;
  std::uint16_t flags = 0x0800;
  std::uint16_t method = 0xffff;  // 0xffff: 0 or 8 as `deflate` says
  std::uint16_t madeBy = 3 << 8 | 20;
  std::uint32_t mode = 0100644;
  bool zip64 = false;                   // sizes and offset in a ZIP64 extra field
  std::int64_t offsetBy = 0;            // added to the directory's offset of its header
  std::int64_t sizeBy = 0;              // added to the unpacked size the directory gives
  std::int64_t crcBy = 0;               // added to the CRC-32 the directory gives
  std::uint64_t offsetAt = UINT64_MAX;  // the directory's offset itself, when set
  std::string extra{};                  // further extra fields of its directory entry, whole
};

// Info-ZIP's Unicode Path field: version 1, the CRC-32 of the name it
// stands for, the UTF-8 name.
inline std::string unicodePathField(const std::string& raw, const std::string& utf8) {
  std::string field;
  le(field, 0x7075, 2);
  le(field, 5 + utf8.size(), 2);
  field += '\x01';
  le(field, zlibCrc(raw), 4);
  return field + utf8;
}

struct BuiltZip {
  std::vector<BuiltEntry> entries;
  std::string comment;
  std::string before;  // a stub ahead of the archive, offsets not moved
  bool zip64End = false;
};

inline std::string buildZip(const BuiltZip& zip) {
  std::string out = zip.before, directory;
  for (const BuiltEntry& e : zip.entries) {
    const std::string packed = e.deflate ? zlibDeflate(e.bytes) : e.bytes;
    const std::uint16_t method = e.method != 0xffff ? e.method : (e.deflate ? 8 : 0);
    const std::uint64_t offset = out.size() - zip.before.size();
    const std::uint32_t crc =
        static_cast<std::uint32_t>(static_cast<std::int64_t>(zlibCrc(e.bytes)) + e.crcBy);
    const auto common = [&](std::string& to, bool central) {
      le(to, 20, 2);
      le(to, e.flags, 2);
      le(to, method, 2);
      le(to, 0, 4);  // time and date
      le(to, crc, 4);
      le(to, e.zip64 ? 0xffffffffu : packed.size(), 4);
      le(to,
         e.zip64 ? 0xffffffffu
                 : static_cast<std::uint64_t>(static_cast<std::int64_t>(e.bytes.size()) + e.sizeBy),
         4);
      le(to, e.name.size(), 2);
      le(to, central ? (e.zip64 ? 28 : 0) + e.extra.size() : 0, 2);
    };
    le(out, 0x04034b50, 4);
    common(out, false);
    out += e.name + packed;
    le(directory, 0x02014b50, 4);
    le(directory, e.madeBy, 2);
    common(directory, true);
    le(directory, 0, 6);  // comment, disk, internal
    le(directory, std::uint64_t{e.mode} << 16, 4);
    const std::uint64_t at =
        e.offsetAt != UINT64_MAX
            ? e.offsetAt
            : static_cast<std::uint64_t>(static_cast<std::int64_t>(offset) + e.offsetBy);
    le(directory, e.zip64 ? 0xffffffffu : at, 4);
    directory += e.name;
    if (e.zip64) {
      le(directory, 1, 2);
      le(directory, 24, 2);
      le(directory,
         static_cast<std::uint64_t>(static_cast<std::int64_t>(e.bytes.size()) + e.sizeBy), 8);
      le(directory, packed.size(), 8);
      le(directory, at, 8);
    }
    directory += e.extra;
  }
  const std::uint64_t start = out.size() - zip.before.size();
  out += directory;
  const std::uint64_t count = zip.entries.size();
  if (zip.zip64End) {
    const std::uint64_t record = out.size() - zip.before.size();
    le(out, 0x06064b50, 4);
    le(out, 44, 8);
    le(out, 45, 2);
    le(out, 45, 2);
    le(out, 0, 8);  // disks
    le(out, count, 8);
    le(out, count, 8);
    le(out, directory.size(), 8);
    le(out, start, 8);
    le(out, 0x07064b50, 4);
    le(out, 0, 4);
    le(out, record, 8);
    le(out, 1, 4);
  }
  le(out, 0x06054b50, 4);
  le(out, 0, 4);
  le(out, zip.zip64End ? 0xffff : count, 2);
  le(out, zip.zip64End ? 0xffff : count, 2);
  le(out, zip.zip64End ? 0xffffffff : directory.size(), 4);
  le(out, zip.zip64End ? 0xffffffff : start, 4);
  le(out, zip.comment.size(), 2);
  return out + zip.comment;
}

}  // namespace testing_support
