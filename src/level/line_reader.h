// Hands out a text file's lines one at a time, without their line ends, in
// memory that does not grow with the file: a line that lies in one chunk is
// handed out in place, a longer one is gathered, and a line longer still may
// be handed out in pieces that each end after a chosen character, so that a
// list or grid line of tens of MB is read piece by piece. Refuses any byte
// that no text file holds; reads past a leading UTF-8 byte order mark.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "level/read_error.h"
#include "text/byte_stream.h"

constexpr std::size_t kLineChunkSize = std::size_t{1} << 16;
constexpr std::size_t kMaxLineLength = std::size_t{256} << 20;
// A cut line is handed out in pieces of about this size.
constexpr std::size_t kLinePieceSize = std::size_t{1} << 18;

// A line gathered across chunks, in memory taken without exceptions.
struct GatheredLine {
  std::unique_ptr<char[]> bytes;
  std::size_t size = 0;
  std::size_t room = 0;
};

struct LineReader {
  ByteSource in;
  std::vector<char> chunk = std::vector<char>(kLineChunkSize);
  std::size_t start = 0;
  std::size_t end = 0;
  bool endOfInput = false;
  bool anyByte = false;
  std::uint64_t bytesRead = 0;
  bool byteOrderMark = false;  // the file began with EF BB BF, which was passed over
  std::int64_t number = 0;     // of the line last handed out
  GatheredLine line;           // a line that spans two chunks is gathered here
  std::string_view view;       // the line or piece last handed out, in `chunk` or in `line`
  // The piece in `view` continues the line before it; `moreToCome`: the line
  // has more pieces; `handed`: how much of `line` those pieces took.
  bool continues = false;
  bool moreToCome = false;
  std::size_t handed = 0;
  std::size_t lineLength = 0;               // of the line so far, across its pieces
  std::size_t lastCut = std::string::npos;  // where in `line` its last cut character stands
};

inline LineReader makeLineReader(ByteSource in) {
  LineReader reader;
  reader.in = in;
  return reader;
}

enum class LineRead { Line, End, Error };

// Sets `reader.view` to the next line, or, when `cutAfter` is not '\0', maybe
// to the next piece of a long line, which then ends just after `cutAfter`.
// Error: `error` says where and why (`outOfMemory` when a long line found no
// memory to be gathered in).
LineRead nextLine(LineReader& reader, char cutAfter, LevelReadError& error);
