// A zip written into a stream a file at a time, each file deflated with
// zlib as it comes (zip/zip_writer.h has the format): memory holds the file
// being added and the directory, never the archive, so a campaign's zip is
// written in the memory of one map.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "zip/zip_writer.h"

struct ZipStream {
  std::ostream* out = nullptr;
  std::uint64_t offset = 0;  // where the next file starts
  std::vector<ZipRecord> records;
  bool failed = false;  // a write failed, or the zip grew too large: it is to be thrown away
};

// The raw deflate stream of `bytes`, at zlib's best; false when zlib fails.
bool deflateBytes(std::string_view bytes, std::string& packed);

// Adds a file, deflated, or stored where deflating makes it no smaller;
// false once the stream has failed.
bool addToZip(ZipStream& zip, const std::string& name, std::string_view bytes, const ZipTime& time);

// Writes the directory and the end record with `comment`; false when the
// zip is not whole.
bool finishZip(ZipStream& zip, std::string_view comment);
