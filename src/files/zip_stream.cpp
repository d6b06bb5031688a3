#include "files/zip_stream.h"

#include <zlib.h>

bool deflateBytes(std::string_view bytes, std::string& packed) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
      Z_OK) {
    return false;
  }
  packed.assign(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(packed.data());
  stream.avail_out = static_cast<uInt>(packed.size());
  const int status = deflate(&stream, Z_FINISH);
  packed.resize(stream.total_out);
  deflateEnd(&stream);
  return status == Z_STREAM_END;
}

bool addToZip(ZipStream& zip, const std::string& name, std::string_view bytes,
              const ZipTime& time) {
  if (zip.failed) return false;
  std::string packed;
  ZipRecord record{name, time, crc32Of(bytes), bytes.size(), bytes.size(), false, zip.offset};
  if (deflateBytes(bytes, packed) && packed.size() < bytes.size()) {
    record.deflated = true;
    record.packedSize = packed.size();
  }
  const std::string header = localHeaderOf(record);
  // Past 4 GiB a zip needs ZIP64, which is not written here.
  const std::uint64_t end = zip.offset + header.size() + record.packedSize;
  if (header.empty() || bytes.size() > 0xffffffffu || end > 0xffffffffu) {
    zip.failed = true;
    return false;
  }
  zip.out->write(header.data(), static_cast<std::streamsize>(header.size()));
  const std::string_view data = record.deflated ? std::string_view(packed) : bytes;
  zip.out->write(data.data(), static_cast<std::streamsize>(data.size()));
  zip.offset = end;
  zip.records.push_back(std::move(record));
  zip.failed = !*zip.out;
  return !zip.failed;
}

bool finishZip(ZipStream& zip, std::string_view comment) {
  std::string directory;
  if (zip.failed || !directoryOf(zip.records, zip.offset, comment, directory)) return false;
  zip.out->write(directory.data(), static_cast<std::streamsize>(directory.size()));
  zip.out->flush();
  return static_cast<bool>(*zip.out);
}
