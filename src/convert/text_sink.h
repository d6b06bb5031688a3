// Buffered text output for the level file and the console trace. Text is
// gathered in a fixed buffer and handed to the stream in large blocks, so
// narrating millions of cells costs no stream call or flush per line, and
// memory stays fixed however long the output grows.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string_view>

constexpr std::size_t kTextSinkCapacity = std::size_t{1} << 16;

struct TextSink {
  std::ostream* stream = nullptr;  // nullptr: text is dropped (a level file that could not be made)
  std::unique_ptr<char[]> buffer;
  std::size_t used = 0;
  bool failed = false;  // a write to the stream failed (a full disk, a closed console); text is dropped from then on
};

// The console narration is plain text on the same kind of sink.
using ConsoleTrace = TextSink;

TextSink makeTextSink(std::ostream* stream);

// True while text still reaches the stream. Callers skip formatting text that
// would only be dropped.
inline bool sinkOpen(const TextSink& sink) { return sink.stream != nullptr && !sink.failed; }

// Hands the buffer to the stream without flushing it.
void drainTextSink(TextSink& sink);

// Hands the buffer to the stream and flushes the stream.
void flushTextSink(TextSink& sink);

// Slow path of putText for text that does not fit the free space.
void putTextSlow(TextSink& sink, std::string_view text);

inline void putText(TextSink& sink, std::string_view text) {
  if (text.empty()) return;  // an empty view may hold no pointer at all, which memcpy forbids
  if (text.size() <= kTextSinkCapacity - sink.used) {
    std::memcpy(sink.buffer.get() + sink.used, text.data(), text.size());
    sink.used += text.size();
  } else {
    putTextSlow(sink, text);
  }
}

inline void putChar(TextSink& sink, char c) {
  if (sink.used == kTextSinkCapacity) drainTextSink(sink);
  sink.buffer[sink.used++] = c;
}

// Slow path of putInt, when the free space might not hold the digits.
void putIntSlow(TextSink& sink, std::int64_t value);

constexpr std::size_t kMaxIntChars = 20;  // "-9223372036854775808"

// Plain decimal, minus sign where negative.
inline void putInt(TextSink& sink, std::int64_t value) {
  if (kTextSinkCapacity - sink.used < kMaxIntChars) {
    putIntSlow(sink, value);
    return;
  }
  char* start = sink.buffer.get() + sink.used;
  sink.used += static_cast<std::size_t>(std::to_chars(start, start + kMaxIntChars, value).ptr - start);
}

// The decimal text of each byte taken as a signed 8-bit number, padded to
// four characters so that one fixed-size copy moves any of them.
struct SignedByteTexts {
  char text[256][4];
  std::uint8_t length[256];
};
extern const SignedByteTexts kSignedByteTexts;

// A byte as a signed 8-bit decimal number (255 gives "-1").
inline std::string_view signedByteText(std::uint8_t byte) {
  return std::string_view(kSignedByteTexts.text[byte], kSignedByteTexts.length[byte]);
}

inline void putSignedByte(TextSink& sink, std::uint8_t byte) {
  if (kTextSinkCapacity - sink.used < 4) {
    putText(sink, signedByteText(byte));
    return;
  }
  std::memcpy(sink.buffer.get() + sink.used, kSignedByteTexts.text[byte], 4);
  sink.used += kSignedByteTexts.length[byte];
}

// The level file's line end on every platform.
inline void putLevelLineEnd(TextSink& sink) { putText(sink, "\r\n"); }
