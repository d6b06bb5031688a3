/*
 * Reads a zip from its end backwards: openZipArchive takes the file's tail, finds the end record
 * in it, and from that reads the directory into the archive's entries. readZipEntry then takes one
 * such entry, finds its data through its local header, and copies or inflates it before size and
 * CRC-32 are compared. The archive must have been opened with success first, as finding an entry's
 * data uses its end record.
 */
#include "files/zip_archive.h"

#include <algorithm>
#include <array>

#include <zlib.h>

#include "files/new_file.h"
#include "files/zip_stream.h"
#include "zip/zip_writer.h"

namespace {

constexpr std::size_t kBlock = std::size_t{1} << 16;

// Exactly `size` bytes from `offset`, or false with the reason.
bool readExactly(NativeFile& file, std::uint64_t offset, std::size_t size, std::string& bytes,
                 std::string& problem) {
  bytes.assign(size, '\0');
  std::size_t total = 0;
  // One read may give less than asked: with 60 of 100 bytes in, the next asks for 40 at offset +
  // 60.
  while (total < size) {
    std::size_t got = 0;
    std::error_code error;
    if (!readFromFileAt(file, offset + total, bytes.data() + total, size - total, got, error)) {
      problem = "it cannot be read: " + reasonText(error);
      return false;
    }
    // Nothing read and no error means the end of the file; without this test the loop would never
    // end.
    if (got == 0) {
      problem = "it ends before its bytes do: the zip is cut short";
      return false;
    }
    total += got;
  }
  return true;
}

// Inflates the `packed` bytes from `start` into `bytes`, at most `size` of
// them and one more to tell that there are more; false when the data is no
// deflate stream or ends early.
bool inflateEntry(NativeFile& file, std::uint64_t start, std::uint64_t packed, std::size_t size,
                  std::string& bytes, bool& more, std::string& problem) {
  z_stream stream{};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
    problem = "it cannot be unpacked: zlib would not start";
    return false;
  }
  bytes.assign(size + 1, '\0');
  stream.next_out = reinterpret_cast<Bytef*>(bytes.data());
  stream.avail_out = static_cast<uInt>(bytes.size());
  std::string block;
  int status = Z_OK;
  // The spare byte leaves room after exactly `size` bytes, so inflate can still reach the stream's
  // end mark. For a size of 10, an 11th byte ends the loop and sets `more`.
  for (std::uint64_t read = 0; status == Z_OK && stream.avail_out > 0;) {
    if (stream.avail_in == 0) {
      const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, packed - read));
      // Running out of packed bytes or a failed read leaves the status short of Z_STREAM_END, a
      // failure below.
      if (want == 0 || !readExactly(file, start + read, want, block, problem)) break;
      read += want;
      stream.next_in = reinterpret_cast<Bytef*>(block.data());
      stream.avail_in = static_cast<uInt>(want);
    }
    status = inflate(&stream, Z_NO_FLUSH);
  }
  const std::size_t made = bytes.size() - stream.avail_out;
  inflateEnd(&stream);
  bytes.resize(made);
  more = made > size;
  if (status != Z_STREAM_END && !more) {
    // A failed read has already given its reason, which is kept, so `problem` must come in empty.
    if (problem.empty()) problem = "its bytes in the zip are damaged: they do not unpack";
    return false;
  }
  return true;
}

}  // namespace

bool openZipArchive(const FolderHandle& folder, const std::filesystem::path& name,
                    ZipArchive& archive, std::string& problem) {
  archive = ZipArchive{};
  auto file = std::shared_ptr<NativeFile>(new NativeFile, [](NativeFile* held) {
    std::error_code ignored;
    if (isOpen(*held)) closeFile(*held, ignored);
    delete held;
  });
  std::int64_t size = 0;
  std::error_code error;
  if (!openRegularFile(folder, name, *file, size, error)) {
    problem = error == std::errc::invalid_argument
                  ? "it is no file, but a folder, a FIFO, a device or the like"
                  : reasonText(error);
    return false;
  }
  archive.file = file;
  archive.size = static_cast<std::uint64_t>(size);
  // An archive shorter than kZipTailBytes is read whole, from offset 0.
  const std::uint64_t tailSize = std::min(archive.size, kZipTailBytes);
  std::string tail, directory;
  if (!readExactly(*file, archive.size - tailSize, static_cast<std::size_t>(tailSize), tail,
                   problem) ||
      !readZipEnd(tail, archive.size, archive.end, problem)) {
    return false;
  }
  return readExactly(*file, archive.end.directoryStart,
                     static_cast<std::size_t>(archive.end.directorySize), directory, problem) &&
         readZipDirectory(directory, archive.end, archive.entries, problem);
}

bool readZipEntry(const ZipArchive& archive, const ZipEntry& entry, std::string& bytes,
                  std::string& problem) {
  std::string header;
  std::uint64_t start = 0;
  // The local header is needed because its name and extra field may differ in length from the
  // directory's.
  if (!readExactly(*archive.file, entry.headerOffset, kLocalHeaderSize, header, problem) ||
      !zipDataStart(header, entry, archive.end, start, problem)) {
    return false;
  }
  const auto size = static_cast<std::size_t>(entry.size);
  bool more = false;
  if (entry.method == 0) {
    // Stored: its packed bytes are its bytes, and should be as many.
    const auto taken =
        static_cast<std::size_t>(std::min<std::uint64_t>(entry.packedSize, size + 1));
    if (!readExactly(*archive.file, start, taken, bytes, problem)) return false;
    // With size 10 and 5000 packed bytes, 11 are read, `more` is true and 10 are kept; with 8
    // packed, zipBytesMatch gets the 8.
    more = entry.packedSize > size;
    bytes.resize(std::min(bytes.size(), size));
  } else if (!inflateEntry(*archive.file, start, entry.packedSize, size, bytes, more, problem)) {
    return false;
  }
  return zipBytesMatch(entry, bytes.size(), zlibCrc32(bytes), more, problem);
}
