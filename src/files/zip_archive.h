// A zip archive on disk, read as the core's zip reader asks
// (zip/zip_reader.h): its tail and directory once, then one entry's bytes
// at its turn, inflated with zlib a block at a time and never past what the
// entry says it holds. The archive is held open; memory holds its directory
// and the one entry being read, whatever the archive's size.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "zip/zip_reader.h"

struct ZipArchive {
  std::shared_ptr<NativeFile> file;  // closed when the last copy goes
  std::uint64_t size = 0;
  ZipEnd end;
  std::vector<ZipEntry> entries;
};

// Opens `name` in `folder`, a regular file, and reads its directory; false
// with the reason in `problem`.
bool openZipArchive(const FolderHandle& folder, const std::filesystem::path& name,
                    ZipArchive& archive, std::string& problem);

// The bytes of `entry`, unpacked and checked against its size and CRC-32;
// false with the reason in `problem`. The entry's size is the caller's
// bound: it reads nothing past it.
bool readZipEntry(const ZipArchive& archive, const ZipEntry& entry, std::string& bytes,
                  std::string& problem);
