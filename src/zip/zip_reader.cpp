#include "zip/zip_reader.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "text/utf8.h"
#include "zip/code_page_437.h"
#include "zip/zip_names.h"
#include "zip/zip_writer.h"

namespace {

// Little-endian numbers at `at` in `bytes`, which the caller has measured.
std::uint64_t numberAt(std::string_view bytes, std::size_t at, std::size_t width) {
  std::uint64_t value = 0;
  for (std::size_t i = width; i > 0; --i) {
    value = value << 8 | static_cast<std::uint8_t>(bytes[at + i - 1]);
  }
  return value;
}
std::uint32_t u16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint32_t>(numberAt(bytes, at, 2));
}
std::uint32_t u32(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint32_t>(numberAt(bytes, at, 4));
}
std::uint64_t u64(std::string_view bytes, std::size_t at) {
  return numberAt(bytes, at, 8);
}

constexpr std::uint32_t kShortAll = 0xffff;
constexpr std::uint32_t kLongAll = 0xffffffff;

// Where the end record starts in `tail`: the last signature whose comment
// ends the archive.
std::optional<std::size_t> endRecordIn(std::string_view tail) {
  if (tail.size() < kEndRecordSize) return std::nullopt;
  for (std::size_t at = tail.size() - kEndRecordSize + 1; at-- > 0;) {
    if (u32(tail, at) == kEndRecordSignature &&
        at + kEndRecordSize + u16(tail, at + 20) == tail.size()) {
      return at;
    }
  }
  return std::nullopt;
}

// The ZIP64 end record before the locator before `record`, when there is one:
// its counts, size and offset in `end`; false when the locator points to none.
bool readZip64(std::string_view tail, std::size_t record, ZipEnd& end, std::size_t& directoryEnd) {
  if (record < kZip64LocatorSize + kZip64EndSize) return false;
  const std::size_t locator = record - kZip64LocatorSize;
  const std::size_t at = locator - kZip64EndSize;
  if (u32(tail, locator) != kZip64LocatorSignature || u32(tail, at) != kZip64EndSignature) {
    return false;
  }
  end.entries = u64(tail, at + 32);
  end.directorySize = u64(tail, at + 40);
  end.directoryStart = u64(tail, at + 48);
  directoryEnd = at;
  return true;
}

}  // namespace

bool readZipEnd(std::string_view tail, std::uint64_t archiveSize, ZipEnd& end,
                std::string& problem) {
  end = ZipEnd{};
  const std::optional<std::size_t> record = endRecordIn(tail);
  if (!record) {
    problem = "it is no zip archive, or its end is cut off";
    return false;
  }
  const std::size_t at = *record;
  if (u16(tail, at + 4) != 0 || u16(tail, at + 6) != 0) {
    problem = "it is one part of a zip split across several files";
    return false;
  }
  end.entries = u16(tail, at + 10);
  end.directorySize = u32(tail, at + 12);
  end.directoryStart = u32(tail, at + 16);
  end.comment = std::string(tail.substr(at + kEndRecordSize));
  std::size_t directoryEnd = at;  // in the tail
  const bool wide =
      end.entries == kShortAll || end.directorySize == kLongAll || end.directoryStart == kLongAll;
  const bool zip64 = readZip64(tail, at, end, directoryEnd);
  if (wide && !zip64) {
    problem = "its ZIP64 end record is missing or damaged";
    return false;
  }
  // The directory truly ends where the records after it start; what its
  // offset lacks of that is the stub before the archive.
  const std::uint64_t trueEnd = archiveSize - tail.size() + directoryEnd;
  if (end.directorySize > trueEnd || end.directoryStart > trueEnd - end.directorySize) {
    problem = "its directory points past the archive's end";
    return false;
  }
  end.shift = trueEnd - end.directorySize - end.directoryStart;
  end.directoryStart += end.shift;
  if (end.directorySize > kMostZipDirectoryBytes) {
    problem = "its directory is larger than any campaign's";
    return false;
  }
  return true;
}

namespace {

constexpr std::uint32_t kEncrypted = 0x0001;
constexpr std::uint32_t kUtf8Name = 0x0800;

// The name as UTF-8, "\" taken for "/"; false when flagged UTF-8 but not.
bool nameText(std::string_view raw, bool utf8, std::string& name) {
  name.clear();
  for (std::size_t at = 0; at < raw.size();) {
    std::uint32_t codePoint = 0;
    std::size_t length = 1;
    if (utf8) {
      length = decodeUtf8(raw.substr(at), codePoint);
      if (length == 0) return false;
    } else {
      codePoint = codePage437(static_cast<std::uint8_t>(raw[at]));
    }
    appendUtf8(name, codePoint == '\\' ? '/' : codePoint);
    at += length;
  }
  return true;
}

// Whether a name would unpack outside the folder it is unpacked into.
bool leadsOutside(std::string_view name) {
  if (name.starts_with('/') || (name.size() >= 2 && name[1] == ':')) return true;
  for (std::size_t at = 0; at <= name.size();) {
    const std::size_t slash = std::min(name.find('/', at), name.size());
    if (name.substr(at, slash - at) == "..") return true;
    at = slash + 1;
  }
  return false;
}

// The data of the extra field `id` (its id and length before it), when
// the entry's extra fields hold it whole.
std::optional<std::string_view> extraField(std::string_view extra, std::uint32_t id) {
  for (std::size_t at = 0; at + 4 <= extra.size();) {
    const std::size_t length = u16(extra, at + 2);
    if (at + 4 + length > extra.size()) break;
    if (u16(extra, at) == id) return extra.substr(at + 4, length);
    at += 4 + length;
  }
  return std::nullopt;
}

// The UTF-8 name of Info-ZIP's Unicode Path field (0x7075: version 1, the
// CRC-32 of the name it stands for, the name), when it stands for `raw`.
std::optional<std::string_view> unicodePath(std::string_view extra, std::string_view raw) {
  const std::optional<std::string_view> field = extraField(extra, 0x7075);
  if (!field || field->size() < 5 || (*field)[0] != 1 || u32(*field, 1) != crc32Of(raw)) {
    return std::nullopt;
  }
  return field->substr(5);
}

// Whether a Unix or a Mac made the entry: its mode and its names are theirs.
bool madeOnUnix(std::uint32_t madeBy) {
  const std::uint32_t system = madeBy >> 8;
  return system == 3 || system == 19;
}

// The entry's name as UTF-8. UTF-8 when flag 11 says so; else Info-ZIP's
// Unicode Path field where it stands for the name; else UTF-8 still where
// a Unix or a Mac made the entry and it is UTF-8, as Info-ZIP and the Mac
// write such names without the flag; else code page 437, as MS-DOS and
// Windows Explorer write them. False when flagged UTF-8 but not.
bool readName(std::string_view raw, std::string_view extra, std::uint32_t flags,
              std::uint32_t madeBy, std::string& name) {
  if ((flags & kUtf8Name) != 0) return nameText(raw, true, name);
  if (const std::optional<std::string_view> unicode = unicodePath(extra, raw)) {
    if (nameText(*unicode, true, name)) return true;
  }
  return (madeOnUnix(madeBy) && nameText(raw, true, name)) || nameText(raw, false, name);
}

// The ZIP64 extra field's sizes and offset, where the entry's own are full.
void readWideFields(std::string_view extra, ZipEntry& entry, bool wideSize, bool widePacked,
                    bool wideOffset) {
  const std::optional<std::string_view> field = extraField(extra, 0x0001);
  if (!field) return;
  std::size_t at = 0;
  const auto take = [&](bool wanted, std::uint64_t& value) {
    if (!wanted || at + 8 > field->size()) return;
    value = u64(*field, at);
    at += 8;
  };
  take(wideSize, entry.size);
  take(widePacked, entry.packedSize);
  take(wideOffset, entry.headerOffset);
}

// The flaw an entry's own fields show, before the others are seen.
ZipEntryFlaw ownFlaw(const ZipEntry& entry, std::uint32_t flags, std::uint32_t madeBy,
                     std::uint32_t external) {
  if (leadsOutside(entry.name)) return ZipEntryFlaw::OutsideName;
  const std::uint32_t type = madeOnUnix(madeBy) ? (external >> 16) & 0170000u : 0;
  if (type == 0120000u) return ZipEntryFlaw::Link;
  if (type != 0 && type != 0100000u && type != 0040000u) return ZipEntryFlaw::Device;
  if (entry.folder && (entry.size > 0 || entry.packedSize > 0)) return ZipEntryFlaw::FolderBytes;
  if ((flags & kEncrypted) != 0) return ZipEntryFlaw::Encrypted;
  if (entry.method != 0 && entry.method != 8) return ZipEntryFlaw::Method;
  return ZipEntryFlaw::None;
}

// One directory entry at `at`; false when it does not fit the directory.
bool readEntry(std::string_view directory, std::size_t& at, const ZipEnd& end, ZipEntry& entry) {
  if (directory.size() - at < kCentralEntrySize || u32(directory, at) != kCentralEntrySignature) {
    return false;
  }
  const std::uint32_t flags = u16(directory, at + 8);
  entry.method = static_cast<std::uint16_t>(u16(directory, at + 10));
  entry.crc = u32(directory, at + 16);
  entry.packedSize = u32(directory, at + 20);
  entry.size = u32(directory, at + 24);
  const std::size_t nameLength = u16(directory, at + 28);
  const std::size_t extraLength = u16(directory, at + 30);
  const std::size_t commentLength = u16(directory, at + 32);
  entry.headerOffset = u32(directory, at + 42);
  const std::size_t fields = kCentralEntrySize + nameLength + extraLength + commentLength;
  if (directory.size() - at < fields) return false;
  const std::string_view extra = directory.substr(at + kCentralEntrySize + nameLength, extraLength);
  readWideFields(extra, entry, entry.size == kLongAll, entry.packedSize == kLongAll,
                 entry.headerOffset == kLongAll);
  entry.headerOffset += end.shift;
  const bool named = readName(directory.substr(at + kCentralEntrySize, nameLength), extra, flags,
                              u16(directory, at + 4), entry.name);
  entry.folder = entry.name.ends_with('/');
  entry.flaw = named ? ownFlaw(entry, flags, u16(directory, at + 4), u32(directory, at + 38))
                     : ZipEntryFlaw::BadName;
  at += fields;
  return true;
}

// Entries whose bytes, a local header and the packed data at the least,
// reach into the next entry's, or into the directory: both are flawed.
void markOverlaps(std::vector<ZipEntry>& entries, const ZipEnd& end) {
  std::vector<std::size_t> order(entries.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return entries[a].headerOffset < entries[b].headerOffset;
  });
  for (std::size_t k = 0; k < order.size(); ++k) {
    ZipEntry& entry = entries[order[k]];
    const std::uint64_t limit =
        k + 1 < order.size() ? entries[order[k + 1]].headerOffset : end.directoryStart;
    if (entry.headerOffset >= end.directoryStart) {
      entry.flaw = ZipEntryFlaw::Misplaced;
      continue;
    }
    const bool fits = entry.headerOffset <= limit &&
                      limit - entry.headerOffset >= kLocalHeaderSize &&
                      limit - entry.headerOffset - kLocalHeaderSize >= entry.packedSize;
    if (fits) continue;
    entry.flaw = ZipEntryFlaw::Overlaps;
    if (k + 1 < order.size() && limit < end.directoryStart) {
      entries[order[k + 1]].flaw = ZipEntryFlaw::Overlaps;
    }
  }
}

// A later entry of an earlier one's name, or of a name that differs from it
// in case alone, which a case-blind disk unpacks over it.
void markTwins(std::vector<ZipEntry>& entries) {
  std::set<std::string> seen;
  std::map<std::u32string, std::string> keys;
  for (ZipEntry& entry : entries) {
    const bool unnamed =
        entry.flaw == ZipEntryFlaw::BadName || entry.flaw == ZipEntryFlaw::OutsideName;
    if (unnamed || entry.folder) continue;
    if (!seen.insert(entry.name).second) {
      entry.flaw = ZipEntryFlaw::Twice;
      entry.twinOf = entry.name;
      continue;
    }
    for (const std::u32string& key : keysOf(entry.name)) {
      const auto [found, added] = keys.emplace(key, entry.name);
      if (!added && entry.twinOf.empty()) {
        entry.flaw = ZipEntryFlaw::Twin;
        entry.twinOf = found->second;
      }
    }
  }
}

}  // namespace

bool readZipDirectory(std::string_view directory, const ZipEnd& end, std::vector<ZipEntry>& entries,
                      std::string& problem) {
  entries.clear();
  if (directory.size() != end.directorySize || end.entries > directory.size() / kCentralEntrySize) {
    problem = "its directory is cut short";
    return false;
  }
  std::size_t at = 0;
  for (std::uint64_t i = 0; i < end.entries; ++i) {
    ZipEntry entry;
    if (!readEntry(directory, at, end, entry)) {
      problem = "its directory is damaged at entry " + std::to_string(i + 1);
      entries.clear();
      return false;
    }
    entries.push_back(std::move(entry));
  }
  markOverlaps(entries, end);
  markTwins(entries);
  return true;
}

bool zipDataStart(std::string_view header, const ZipEntry& entry, const ZipEnd& end,
                  std::uint64_t& start, std::string& problem) {
  if (header.size() < kLocalHeaderSize || u32(header, 0) != kLocalHeaderSignature) {
    problem = "its entry's header is missing or damaged";
    return false;
  }
  start = entry.headerOffset + kLocalHeaderSize + u16(header, 26) + u16(header, 28);
  if (start > end.directoryStart || end.directoryStart - start < entry.packedSize) {
    problem = "its bytes reach into the zip's directory";
    return false;
  }
  return true;
}

bool zipBytesMatch(const ZipEntry& entry, std::uint64_t size, std::uint32_t crc, bool more,
                   std::string& problem) {
  if (more || size != entry.size) {
    problem = "its bytes in the zip are not as many as its entry says: the zip is damaged";
    return false;
  }
  if (crc != entry.crc) {
    problem = "its bytes in the zip do not match their CRC-32: the zip is damaged";
    return false;
  }
  return true;
}

std::string zipFlawText(const ZipEntry& entry) {
  switch (entry.flaw) {
    case ZipEntryFlaw::None: return {};
    case ZipEntryFlaw::Encrypted: return "is encrypted";
    case ZipEntryFlaw::Method:
      return "is compressed in a way this tool cannot read (method " +
             std::to_string(entry.method) + ")";
    case ZipEntryFlaw::Link: return "is a link, not a file";
    case ZipEntryFlaw::Device: return "is a device, a FIFO or a socket, not a file";
    case ZipEntryFlaw::Overlaps:
      return "shares its bytes with another entry of the zip, as a zip bomb does";
    case ZipEntryFlaw::Misplaced: return "lies where the zip's directory is, or past it";
    case ZipEntryFlaw::OutsideName: return "has a name that leads out of the zip's folder";
    case ZipEntryFlaw::BadName: return "has a name that is flagged UTF-8 but is not";
    case ZipEntryFlaw::Twice: return "is in the zip twice";
    case ZipEntryFlaw::Twin:
      return "differs from " + entry.twinOf + " only in case, which Windows takes for one file";
    case ZipEntryFlaw::FolderBytes: return "is a folder's entry that holds bytes";
  }
  return {};
}

std::string_view zipOwnName(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

std::string zipLayerRefusal(const ZipEntry& entry, const std::string& problem) {
  const std::string own(zipOwnName(entry.name));
  if (!problem.empty()) return own + ": " + problem;
  return own + " " + zipFlawText(entry) + ", so it was not read";
}

bool zipLayerWithinBound(const ZipEntry& entry, std::uint64_t unpacked, std::string& refusal) {
  if (entry.size <= kMostZipLayerBytes && unpacked <= kMostZipLayerBytes - entry.size) return true;
  refusal = "the zip's layers unpack to more than " + std::to_string(kMostZipLayerBytes >> 30) +
            " GiB, so " + std::string(zipOwnName(entry.name)) +
            " was not read, nor any layer after it";
  return false;
}
