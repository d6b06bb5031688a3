#include "level/line_reader.h"

#include <cstring>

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
  reader.in->read(reader.chunk.data(), static_cast<std::streamsize>(reader.chunk.size()));
  reader.start = 0;
  reader.end = static_cast<std::size_t>(reader.in->gcount());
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

LineRead handOut(LineReader& reader, std::int64_t number, LevelReadError& error) {
  reader.number = number;
  return checkText(reader.view, number, error) ? LineRead::Line : LineRead::Error;
}

}  // namespace

LineRead nextLine(LineReader& reader, char cutAfter, LevelReadError& error) {
  const bool continuing = reader.moreToCome;
  if (continuing) {
    reader.line.erase(0, reader.handed);
  } else {
    reader.line.clear();
    reader.lineLength = 0;
  }
  reader.lastCut = std::string::npos;  // the rest of a piece holds none
  reader.handed = 0;
  reader.continues = continuing;
  reader.moreToCome = false;
  const std::int64_t number = continuing ? reader.number : reader.number + 1;
  bool sawAny = continuing;
  bool gathered = continuing;  // the line is in reader.line, not in the chunk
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
    if (found != nullptr && !gathered) {
      // The common case: the whole line lies in the chunk, so it is read in place.
      reader.view = std::string_view(from, take);
      ++reader.start;
      if (!reader.view.empty() && reader.view.back() == '\r') reader.view.remove_suffix(1);
      return handOut(reader, number, error);
    }
    if (reader.lineLength + take > kMaxLineLength) {
      error = {number, "a line of at most 256 MiB", "a longer one"};
      return LineRead::Error;
    }
    if (cutAfter != '\0') {
      const std::size_t cut = std::string_view(from, take).rfind(cutAfter);
      if (cut != std::string_view::npos) reader.lastCut = reader.line.size() + cut;
    }
    reader.line.append(from, take);
    reader.lineLength += take;
    gathered = true;
    if (found != nullptr) {
      ++reader.start;  // the line feed
      break;
    }
    if (reader.line.size() >= kLinePieceSize && reader.lastCut != std::string::npos) {
      reader.handed = reader.lastCut + 1;
      reader.moreToCome = true;
      reader.view = std::string_view(reader.line).substr(0, reader.handed);
      return handOut(reader, number, error);
    }
  }
  if (!sawAny) return LineRead::End;
  reader.view = reader.line;
  if (!reader.view.empty() && reader.view.back() == '\r') reader.view.remove_suffix(1);
  return handOut(reader, number, error);
}
