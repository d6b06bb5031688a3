// Buffered text output: the level file's text, the console trace and the
// preview page, three distinct types over one buffer, so that none can be
// passed where another belongs (the level file's CR LF line end is
// level/level_text.h's).
// Text is gathered in a fixed buffer and handed to the sink in large blocks:
// no call or flush per line, and memory fixed however long the output.
#pragma once

#include <charconv>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "text/byte_stream.h"
#include "text/fixed_text.h"

constexpr std::size_t kTextBufferCapacity = std::size_t{1} << 16;

// The mechanism the three outputs share. Its fields belong to the calls in
// this header; no caller touches them.
struct TextBuffer {
  ByteSink sink;  // none given: text is dropped
  std::unique_ptr<char[]> bytes;
  std::size_t used = 0;
  // A write or flush failed (a full disk, a closed console): the sink is
  // given up and text is dropped from then on.
  bool failed = false;
};

// The text of the level file.
struct LevelText {
  TextBuffer buffer;
};

// The narration on the console.
struct ConsoleTrace {
  TextBuffer buffer;
};

// The preview page.
struct PageText {
  TextBuffer buffer;
};

template <typename T>
concept TextOutput =
    std::same_as<T, LevelText> || std::same_as<T, ConsoleTrace> || std::same_as<T, PageText>;

TextBuffer makeTextBuffer(ByteSink sink);
inline LevelText makeLevelText(ByteSink sink) {
  return {makeTextBuffer(sink)};
}
inline ConsoleTrace makeConsoleTrace(ByteSink sink) {
  return {makeTextBuffer(sink)};
}
inline PageText makePageText(ByteSink sink) {
  return {makeTextBuffer(sink)};
}

// Hands the buffer to the sink without flushing it.
void drainTextBuffer(TextBuffer& buffer);
// Hands the buffer to the sink and flushes the sink.
void flushTextBuffer(TextBuffer& buffer);
// Flushes, then lets the sink go; true when every byte reached it.
bool closeTextBuffer(TextBuffer& buffer);
// Throws away what is buffered and lets the sink go.
void dropTextBuffer(TextBuffer& buffer);
// Slow paths, for text that may not fit the free space.
void putTextSlow(TextBuffer& buffer, std::string_view text);
void putIntSlow(TextBuffer& buffer, std::int64_t value);

// True while text still reaches the sink. Callers skip formatting text
// that would only be dropped.
inline bool sinkOpen(const TextOutput auto& out) {
  return sinkGiven(out.buffer.sink) && !out.buffer.failed;
}

inline void flushText(TextOutput auto& out) {
  flushTextBuffer(out.buffer);
}

inline bool closeText(TextOutput auto& out) {
  return closeTextBuffer(out.buffer);
}

inline void dropText(TextOutput auto& out) {
  dropTextBuffer(out.buffer);
}

inline void putText(TextOutput auto& out, std::string_view text) {
  TextBuffer& b = out.buffer;
  if (text.empty()) return;  // an empty view may hold no pointer at all, which memcpy forbids
  if (text.size() <= kTextBufferCapacity - b.used) {
    std::memcpy(b.bytes.get() + b.used, text.data(), text.size());
    b.used += text.size();
  } else {
    putTextSlow(b, text);
  }
}

inline void putChar(TextOutput auto& out, char c) {
  TextBuffer& b = out.buffer;
  if (b.used == kTextBufferCapacity) drainTextBuffer(b);
  b.bytes[b.used++] = c;
}

constexpr std::size_t kMaxIntChars = 20;  // "-9223372036854775808"

// Plain decimal, minus sign where negative.
inline void putInt(TextOutput auto& out, std::int64_t value) {
  TextBuffer& b = out.buffer;
  if (kTextBufferCapacity - b.used < kMaxIntChars) {
    putIntSlow(b, value);
    return;
  }
  char* start = b.bytes.get() + b.used;
  b.used += static_cast<std::size_t>(std::to_chars(start, start + kMaxIntChars, value).ptr - start);
}

// A text made once, copied as its whole block (fixed_text.h).
template <std::size_t N>
inline void putFixedText(TextOutput auto& out, const FixedText<N>& text) {
  TextBuffer& b = out.buffer;
  if (kTextBufferCapacity - b.used >= N) {
    std::memcpy(b.bytes.get() + b.used, text.block.data(), N);
    b.used += text.length;
  } else {
    putTextSlow(b, fixedTextView(text));
  }
}

// A byte as a signed 8-bit decimal number (255 gives "-1").
inline void putSignedByte(TextOutput auto& out, std::uint8_t byte) {
  putFixedText(out, kSignedByteTexts[byte]);
}
