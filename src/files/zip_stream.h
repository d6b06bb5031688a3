// A zip written into a sink a file at a time, each file deflated with zlib
// as it comes (zip/zip_writer.h has the format): deflating runs on
// kZipPackers threads of its own beside the conversion, kept from the first
// file to the last, at most kZipFilesInFlight files at once, and the files
// are written in the order they came. Memory holds those files and the
// directory, never the archive, so a campaign's zip is written in the memory
// of a few maps.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <future>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "text/byte_stream.h"
#include "zip/zip_writer.h"

constexpr std::size_t kZipFilesInFlight = 4;
// A thread started for each file was as often as not started on a busy
// core, and left the other idle.
constexpr std::size_t kZipPackers = 4;

// A file deflated, or stored where deflating makes it no smaller.
struct PackedFile {
  ZipRecord record;
  std::string data;  // as it goes into the zip
};

// A file to deflate, and where its packed bytes go.
struct ZipJob {
  std::string name;
  std::string bytes;
  ZipTime time;
  std::promise<PackedFile> packed;
};

// The packing threads and the files given them. Ending, it lets them pack
// what is left, then joins them. No stop token: with one, a zip run of the
// Windows build under Wine now and then never woke from its wait, and hung.
struct ZipPackers {
  std::mutex mutex;  // over `jobs` and `closing`
  std::condition_variable jobGiven;
  std::deque<ZipJob> jobs;
  bool closing = false;
  std::vector<std::thread> threads;

  ZipPackers() = default;
  ZipPackers(const ZipPackers&) = delete;
  ZipPackers& operator=(const ZipPackers&) = delete;
  ~ZipPackers();
};

struct ZipStream {
  ByteSink out;
  std::uint64_t offset = 0;  // where the next file written starts
  std::vector<ZipRecord> records;
  std::deque<std::future<PackedFile>> packing;  // in the order the files came
  bool failed = false;  // a write failed, or the zip grew too large: it is to be thrown away
  ZipPackers packers;   // last, so that they end first
};

// zlib's CRC-32 of `bytes`: it reads eight bytes a step, many times the
// core's byte-wise crc32Of.
std::uint32_t zlibCrc32(std::string_view bytes);

// The raw deflate stream of `bytes` at zlib's fastest level, which packs a
// map maker's level file to about a tenth (one of random cells to a third)
// and a page to a half, at ten times the speed of its best; false when zlib
// fails.
bool deflateBytes(std::string_view bytes, std::string& packed);

// Adds a file, to be deflated and written in its turn; false once the zip
// has failed.
bool addToZip(ZipStream& zip, std::string name, std::string bytes, const ZipTime& time);

// Writes every file still on its way, then the directory and the end record
// with `comment`; false when the zip is not whole.
bool finishZip(ZipStream& zip, std::string_view comment);
