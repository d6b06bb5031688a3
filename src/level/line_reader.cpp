#include "level/line_reader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "text/utf8.h"

namespace {

std::string hexByte(unsigned char byte) {
  std::string text = "byte 0x";
  text += hexDigit(byte >> 4u);
  text += hexDigit(byte);
  return text;
}

// Fails on a byte that no level file holds: controls but the tab, DEL, and
// anything above ASCII.
bool checkText(std::string_view text, std::int64_t line, LevelReadError& error) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\t' || (byte >= 0x20 && byte < 0x7f)) continue;
    error.line = line;
    error.expected = "text";
    error.found = byte == '\r' ? "a carriage return without a line feed" : hexByte(byte);
    return false;
  }
  return true;
}

// Reads the next chunk; false at the end of input.
bool refill(LineReader& reader) {
  if (reader.endOfInput) return false;
  reader.start = 0;
  reader.end = reader.in.read(reader.in.context, reader.chunk.data(), reader.chunk.size());
  if (reader.end == 0) {
    reader.endOfInput = true;
    return false;
  }
  reader.bytesRead += reader.end;
  if (!reader.anyByte) {
    reader.anyByte = true;
    // Notepad saves UTF-8 text with a byte order mark.
    if (reader.end >= 3 && std::memcmp(reader.chunk.data(), "\xef\xbb\xbf", 3) == 0) {
      reader.byteOrderMark = true;
      reader.start = 3;
    }
  }
  return true;
}

}  // namespace

namespace {

// Grows `line` to hold `size` more bytes; false when no memory is left.
bool makeRoom(GatheredLine& line, std::size_t size) {
  if (line.size + size <= line.room) return true;
  const std::size_t room = std::max(2 * line.room, line.size + size);
  std::unique_ptr<char[]> bytes(new (std::nothrow) char[room]);
  if (!bytes) return false;
  if (line.size > 0) std::memcpy(bytes.get(), line.bytes.get(), line.size);
  line.bytes = std::move(bytes);
  line.room = room;
  return true;
}

std::string_view viewOf(const GatheredLine& line) {
  return {line.bytes.get(), line.size};
}

// Drops the first `count` bytes, which a piece has handed out.
void dropFront(GatheredLine& line, std::size_t count) {
  std::memmove(line.bytes.get(), line.bytes.get() + count, line.size - count);
  line.size -= count;
}

// Where the next line, or the rest of a long one, begins.
std::int64_t startLine(LineReader& reader) {
  const bool continuing = reader.moreToCome;
  if (continuing) {
    dropFront(reader.line, reader.handed);
  } else {
    reader.line.size = 0;
    reader.lineLength = 0;
  }
  reader.lastCut = std::string::npos;  // the rest of a piece holds none
  reader.handed = 0;
  reader.continues = continuing;
  reader.moreToCome = false;
  return continuing ? reader.number : reader.number + 1;
}

// Hands out `view` as line `number`, without the carriage return of a CR LF.
LineRead handOut(LineReader& reader, std::string_view view, std::int64_t number,
                 LevelReadError& error) {
  if (!view.empty() && view.back() == '\r' && !reader.moreToCome) view.remove_suffix(1);
  reader.view = view;
  reader.number = number;
  return checkText(reader.view, number, error) ? LineRead::Line : LineRead::Error;
}

// Adds the `take` bytes at `from` to the gathered line.
bool gather(LineReader& reader, const char* from, std::size_t take, char cutAfter,
            std::int64_t number, LevelReadError& error) {
  if (reader.lineLength + take > kMaxLineLength) {
    error = {number, "a line of at most 256 MiB", "a longer one"};
    return false;
  }
  if (!makeRoom(reader.line, take)) {
    error.line = number;
    error.outOfMemory = true;
    return false;
  }
  if (cutAfter != '\0') {
    const std::size_t cut = std::string_view(from, take).rfind(cutAfter);
    if (cut != std::string_view::npos) reader.lastCut = reader.line.size + cut;
  }
  std::memcpy(reader.line.bytes.get() + reader.line.size, from, take);
  reader.line.size += take;
  reader.lineLength += take;
  return true;
}

}  // namespace

LineRead nextLine(LineReader& reader, char cutAfter, LevelReadError& error) {
  const std::int64_t number = startLine(reader);
  bool sawAny = reader.continues;
  bool gathered = reader.continues;  // the line is in reader.line, not in the chunk
  for (;;) {
    if (reader.start == reader.end && !refill(reader)) break;
    if (reader.start == reader.end) continue;  // a chunk that held only the byte order mark
    const char* from = reader.chunk.data() + reader.start;
    const std::size_t available = reader.end - reader.start;
    const void* found = std::memchr(from, '\n', available);
    const std::size_t take = found != nullptr
                                 ? static_cast<std::size_t>(static_cast<const char*>(found) - from)
                                 : available;
    sawAny = true;
    reader.start += take;
    if (found != nullptr) ++reader.start;  // the line feed
    if (found != nullptr && !gathered) {
      // The common case: the whole line lies in the chunk, so it is read in place.
      return handOut(reader, std::string_view(from, take), number, error);
    }
    if (!gather(reader, from, take, cutAfter, number, error)) return LineRead::Error;
    gathered = true;
    if (found != nullptr) break;
    if (reader.line.size >= kLinePieceSize && reader.lastCut != std::string::npos) {
      reader.handed = reader.lastCut + 1;
      reader.moreToCome = true;
      return handOut(reader, viewOf(reader.line).substr(0, reader.handed), number, error);
    }
  }
  if (!sawAny) return LineRead::End;
  return handOut(reader, viewOf(reader.line), number, error);
}
