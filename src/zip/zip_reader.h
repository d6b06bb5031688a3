// A zip archive's directory read from its bytes, as every front-end reads a
// campaign that travels as a zip: the front-end reads the bytes asked for
// and inflates them, this says where they lie and whether they may be
// trusted. The format read (all numbers little-endian):
//   end record   signature 0x06054b50, this disk, the directory's disk,
//                entries on this disk, entries, the directory's size and
//                offset, the comment's length, the comment; it ends the
//                archive, the comment last;
//   ZIP64        a locator (0x07064b50, 20 bytes) just before the end record
//                and the ZIP64 end record (0x06064b50, 56 bytes) just before
//                it, whose 64-bit counts, size and offset stand where the end
//                record's are 0xffff or 0xffffffff;
//   directory    one entry a file (0x02014b50): made by (its system in the
//                high byte: 3 Unix, 19 macOS), version needed, flags (bit 0
//                encrypted, bit 3 sizes after the data, bit 11 a UTF-8
//                name; else the name is in the IBM PC code page 437), method
//                (0 stored, 8 deflated), time, date, CRC-32, packed and
//                unpacked sizes, name, extra and comment lengths, disk,
//                internal and external attributes (a Unix mode in the high
//                16 bits), the local header's offset, then the name, the
//                extra fields (0x0001 the ZIP64 sizes and offset) and the
//                comment;
//   local header 0x04034b50 and 26 bytes before its name and extra field,
//                whose lengths say where the entry's bytes start.
// Bytes before the first entry (a self-extracting program) shift every
// offset; the shift is found from where the directory truly lies.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint64_t kZip64LocatorSize = 20;
constexpr std::uint64_t kZip64EndSize = 56;
// The end of an archive to read for its end records: the longest comment,
// the end record and the ZIP64 records before it.
constexpr std::uint64_t kZipTailBytes = 0xffff + 22 + kZip64LocatorSize + kZip64EndSize;
// The largest directory read, a few hundred thousand entries: a zip's
// directory is read whole, and a larger one is no campaign.
constexpr std::uint64_t kMostZipDirectoryBytes = std::uint64_t{16} * 1024 * 1024;

// Where an archive's directory lies, from its tail.
struct ZipEnd {
  std::uint64_t directoryStart = 0;  // in the file, the shift added
  std::uint64_t directorySize = 0;
  std::uint64_t entries = 0;
  std::uint64_t shift = 0;  // bytes before the archive proper
  std::string comment;
};

// Why an entry is not to be taken for a layer, or None.
enum class ZipEntryFlaw {
  None,
  Encrypted,
  Method,       // compressed in a way not read here (see `method`)
  Link,         // its Unix mode says a symbolic link
  Device,       // a device, a FIFO or a socket
  Overlaps,     // its bytes are another entry's too
  Misplaced,    // its header lies in the directory or past it
  OutsideName,  // "..", a leading "/" or "C:": it would unpack outside its folder
  BadName,      // flagged UTF-8, but not
  Twice,        // another entry has its name
  Twin,         // another entry's name differs only in case (see `twinOf`)
  FolderBytes,  // a folder's entry that holds bytes
};

struct ZipEntry {
  std::string name;                // UTF-8, "/" between folders (a "\" is taken for one)
  std::uint64_t headerOffset = 0;  // of its local header, in the file
  std::uint64_t packedSize = 0;
  std::uint64_t size = 0;
  std::uint32_t crc = 0;
  std::uint16_t method = 0;
  bool folder = false;  // its name ends with "/"
  ZipEntryFlaw flaw = ZipEntryFlaw::None;
  std::string twinOf;  // the earlier name of a Twice or Twin
};

// The most all of a zip's layers may unpack to: far past a campaign's (130
// maps of 127 x 127 cells unpack to 25 MiB), and a bound on a bomb's work.
constexpr std::uint64_t kMostZipLayerBytes = std::uint64_t{1} << 30;

// Whether `entry` may still be unpacked after `unpacked` bytes of the same
// zip's layers; else its line in `refusal`.
bool zipLayerWithinBound(const ZipEntry& entry, std::uint64_t unpacked, std::string& refusal);

// A zip no reader can take: this, then why ("it is no zip archive, ...").
constexpr std::string_view kZipCannotBeRead = "this zip cannot be read: ";

// Where the directory lies, from the archive's last `tail` bytes (all of
// them when it is shorter than kZipTailBytes) of `archiveSize`; false with
// the reason in `problem` when these bytes are no zip's end.
bool readZipEnd(std::string_view tail, std::uint64_t archiveSize, ZipEnd& end,
                std::string& problem);

// The entries of the directory's bytes, in their order, each checked on its
// own and against the others; false with the reason in `problem` when the
// directory itself cannot be read.
bool readZipDirectory(std::string_view directory, const ZipEnd& end, std::vector<ZipEntry>& entries,
                      std::string& problem);

// Where `entry`'s packed bytes start in the file, from the first
// kLocalHeaderSize bytes at its header and the file's directory; false with
// `problem` when the header is none, or its bytes reach into the directory.
bool zipDataStart(std::string_view header, const ZipEntry& entry, const ZipEnd& end,
                  std::uint64_t& start, std::string& problem);

// Whether the bytes an entry unpacked to are its own, from their size and
// CRC-32 (the front-end's, as fast as it has one: crc32Of otherwise); else
// the reason in `problem`. `more` says the bytes went on past its size.
bool zipBytesMatch(const ZipEntry& entry, std::uint64_t size, std::uint32_t crc, bool more,
                   std::string& problem);

// An entry's own name, without its folders: "Surf.map" of "C/L1/Surf.map".
std::string_view zipOwnName(std::string_view name);

// The line of a layer a zip holds but does not give: "Surf.map is
// encrypted, so it was not read" for a flawed entry, else "Surf.map: " and
// the `problem` its bytes had.
std::string zipLayerRefusal(const ZipEntry& entry, const std::string& problem = {});

// What an entry's flaw is, in words that follow its name: "is encrypted",
// "is compressed in a way this tool cannot read (method 14)".
std::string zipFlawText(const ZipEntry& entry);
