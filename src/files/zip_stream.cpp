/*
 * Deflates files on several threads while the calling thread alone writes them out. addToZip
 * queues a job and keeps its future; a packer fulfils it, and writeOldest takes the futures from
 * the front, so the zip's order does not depend on which file is packed first. Packers and caller
 * share only the job queue and the closing flag, under the mutex. finishZip comes last, as the
 * directory needs every record and the final offset.
 */
#include "files/zip_stream.h"

#include <chrono>
#include <functional>
#include <utility>

#include <zlib.h>

std::uint32_t zlibCrc32(std::string_view bytes) {
  return static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

bool deflateBytes(std::string_view bytes, std::string& packed) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    return false;
  }
  // deflateBound gives the worst case for these settings, so one Z_FINISH call can end the stream;
  // the resize below cuts the slack.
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

namespace {

PackedFile packFile(std::string name, std::string bytes, ZipTime time) {
  PackedFile file;
  file.record = {std::move(name), time, zlibCrc32(bytes), bytes.size(), bytes.size(), false, 0};
  std::string packed;
  // 1000 bytes that pack to 400 go in deflated; at 1000 or more they stay stored, as does an empty
  // file.
  if (deflateBytes(bytes, packed) && packed.size() < bytes.size()) {
    file.record.deflated = true;
    file.record.packedSize = packed.size();
    file.data = std::move(packed);
  } else {
    file.data = std::move(bytes);
  }
  return file;
}

// Writes the oldest file on its way, once it is packed.
void writeOldest(ZipStream& zip) {
  // Waits for the packer if need be. The pop comes before the failure test, so the loops that
  // drain the queue end even after a failure.
  PackedFile file = zip.packing.front().get();
  zip.packing.pop_front();
  if (zip.failed) return;
  file.record.offset = zip.offset;
  const std::string header = localHeaderOf(file.record);
  // Past 4 GiB a zip needs ZIP64, which is not written here.
  const std::uint64_t end = zip.offset + header.size() + file.data.size();
  // Tested before anything is written: offset 4294967000 with a 40-byte header and 300 of data
  // ends at 4294967340, past the limit of 4294967295.
  if (header.empty() || file.record.size > 0xffffffffu || end > 0xffffffffu) {
    zip.failed = true;
    return;
  }
  zip.failed = !putBytes(zip.out, header) || !putBytes(zip.out, file.data);
  zip.offset = end;
  zip.records.push_back(std::move(file.record));
}

// A packer's life: the next file given, deflated, until closing with none
// left.
void packGiven(ZipPackers& packers) {
  for (;;) {
    std::unique_lock lock(packers.mutex);
    packers.jobGiven.wait(lock, [&packers] { return !packers.jobs.empty() || packers.closing; });
    // Jobs are tested before `closing` counts, so files still queued are packed first.
    if (packers.jobs.empty()) return;
    ZipJob job = std::move(packers.jobs.front());
    packers.jobs.pop_front();
    lock.unlock();
    job.packed.set_value(packFile(std::move(job.name), std::move(job.bytes), job.time));
  }
}

}  // namespace

ZipPackers::~ZipPackers() {
  {
    // Set under the mutex, or a packer between its test and its sleep could miss the wake-up.
    const std::lock_guard lock(mutex);
    closing = true;
  }
  jobGiven.notify_all();
  for (std::thread& thread : threads) thread.join();
}

bool addToZip(ZipStream& zip, std::string name, std::string bytes, const ZipTime& time) {
  if (zip.failed) return false;
  // Files packed are written at once, so that their places go to files
  // still to pack and both cores stay busy.
  while (!zip.packing.empty() &&
         zip.packing.front().wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
    writeOldest(zip);
  }
  while (zip.packing.size() >= kZipFilesInFlight) writeOldest(zip);
  ZipPackers& packers = zip.packers;
  while (packers.threads.size() < kZipPackers) {
    packers.threads.emplace_back(packGiven, std::ref(packers));
  }
  ZipJob job{std::move(name), std::move(bytes), time, {}};
  // The future is taken before the job moves into the queue, where a packer may take it at once.
  zip.packing.push_back(job.packed.get_future());
  {
    const std::lock_guard lock(packers.mutex);
    packers.jobs.push_back(std::move(job));
  }
  packers.jobGiven.notify_one();
  return !zip.failed;
}

bool finishZip(ZipStream& zip, std::string_view comment) {
  while (!zip.packing.empty()) writeOldest(zip);
  std::string directory;
  if (zip.failed || !directoryOf(zip.records, zip.offset, comment, directory)) return false;
  return putBytes(zip.out, directory) && flushBytes(zip.out);
}
