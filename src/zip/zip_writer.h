// A zip archive, as the page that converts in the browser hands back a
// campaign's level files in one download, and as a campaign's zip is
// ported: whole, of stored files, or a file at a time, each stored or
// deflated by the front-end. The format, as far as it is written here (all
// numbers little-endian):
//   each file:  local header (signature 0x04034b50, version 2.0, flag 11
//               for UTF-8 names, method 0 stored or 8 deflated, its time as MS-DOS gives one:
//               date (year - 1980) << 9 | month << 5 | day, time hour << 11
//               | minute << 5 | second / 2, its CRC-32 and sizes, its name)
//               and its bytes;
//   then:       a central directory entry for each file (signature
//               0x02014b50, made by Unix 2.0, the same fields, the mode
//               rw-r--r-- and its local header's offset);
//   last:       the end record (signature 0x06054b50: entries, the
//               directory's size and offset, and the archive's comment).
// No file, nor the whole, may reach 4 GiB, and there are at most 65,535
// files: no ZIP64. The same files always give the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The records' signatures, and their sizes before the name.
constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t kCentralEntrySignature = 0x02014b50;
constexpr std::uint32_t kEndRecordSignature = 0x06054b50;
constexpr std::uint64_t kLocalHeaderSize = 30;
constexpr std::uint64_t kCentralEntrySize = 46;
constexpr std::uint64_t kEndRecordSize = 22;
// The largest count or name length a 16-bit field holds: no ZIP64.
constexpr std::uint32_t kLargestShortField = 0xffff;

// A file's time, local, as a person reads it. One a zip cannot hold (before
// 1980, after 2107, or no date at all) is 1980-01-01 00:00, the zip's least.
struct ZipTime {
  int year = 1980;
  int month = 1;  // 1 to 12
  int day = 1;    // 1 to 31
  int hour = 0;
  int minute = 0;
  int second = 0;
};

struct ZipFile {
  std::string name;  // UTF-8, "/" between folders
  std::string bytes;
  ZipTime time;
  // The raw deflate stream of `bytes`, which a front-end's own deflate made,
  // or empty: the file is stored then, and so it is when this is no smaller.
  std::string packed{};
};

// CRC-32 as zip files check it (polynomial 0xEDB88320).
std::uint32_t crc32Of(std::string_view bytes);

// A file as it goes into an archive written a file at a time: its packed
// bytes follow its local header at `offset`.
struct ZipRecord {
  std::string name;  // UTF-8, "/" between folders
  ZipTime time;
  std::uint32_t crc = 0;  // of its bytes unpacked
  std::uint64_t size = 0;
  std::uint64_t packedSize = 0;
  bool deflated = false;
  std::uint64_t offset = 0;
};

// The local header of `record`; empty when its name is too long for a zip.
std::string localHeaderOf(const ZipRecord& record);

// The directory of `records`, starting at `offset`, and the end record with
// `comment` (at most 65,535 bytes); false when too large for a zip without
// ZIP64.
bool directoryOf(const std::vector<ZipRecord>& records, std::uint64_t offset,
                 std::string_view comment, std::string& out);

// The archive of `files`, in their order, each deflated where it comes with
// its packed bytes; false when it would be too large for a zip without ZIP64.
bool writeZip(const std::vector<ZipFile>& files, std::string& archive);
