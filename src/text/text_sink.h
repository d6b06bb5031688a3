// Buffered text output of the run: the level file's text and the console
// trace, two distinct types over one buffer mechanism, so that neither can be
// passed where the other belongs and only the level file has a CR LF line end.
// Text is gathered in a fixed buffer and handed to the stream in large blocks:
// no stream call or flush per line, and memory fixed however long the output.
#pragma once

#include <array>
#include <charconv>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "text/signed_byte_text.h"

constexpr std::size_t kTextBufferCapacity = std::size_t{1} << 16;

// The mechanism both outputs share.
struct TextBuffer {
  std::ostream* stream = nullptr;  // nullptr: text is dropped (a level file that could not be made)
  std::unique_ptr<char[]> bytes;
  std::size_t used = 0;
  bool failed =
      false;  // a write failed (a full disk, a closed console); text is dropped from then on
};

// The text of the level file.
struct LevelText {
  TextBuffer buffer;
};

// The narration on the console.
struct ConsoleTrace {
  TextBuffer buffer;
};

template <typename T>
concept TextOutput = std::same_as<T, LevelText> || std::same_as<T, ConsoleTrace>;

TextBuffer makeTextBuffer(std::ostream* stream);
inline LevelText makeLevelText(std::ostream* stream) {
  return {makeTextBuffer(stream)};
}
inline ConsoleTrace makeConsoleTrace(std::ostream* stream) {
  return {makeTextBuffer(stream)};
}

// Hands the buffer to the stream without flushing it.
void drainTextBuffer(TextBuffer& buffer);
// Hands the buffer to the stream and flushes the stream.
void flushTextBuffer(TextBuffer& buffer);
// Slow paths, for text that may not fit the free space.
void putTextSlow(TextBuffer& buffer, std::string_view text);
void putIntSlow(TextBuffer& buffer, std::int64_t value);

// True while text still reaches the stream.
inline bool reachesStream(const TextBuffer& buffer) {
  return buffer.stream != nullptr && !buffer.failed;
}

// The same for an output. Callers skip formatting text that would only be dropped.
inline bool sinkOpen(const TextOutput auto& out) {
  return reachesStream(out.buffer);
}

inline void flushText(TextOutput auto& out) {
  flushTextBuffer(out.buffer);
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

// A byte as a signed 8-bit decimal number (255 gives "-1").
inline void putSignedByte(TextOutput auto& out, std::uint8_t byte) {
  TextBuffer& b = out.buffer;
  if (kTextBufferCapacity - b.used < 4) {
    putTextSlow(b, signedByteText(byte));
    return;
  }
  std::memcpy(b.bytes.get() + b.used, kSignedByteTexts.text[byte], 4);
  b.used += kSignedByteTexts.length[byte];
}

// A text made once and copied many times (a cached trace line). It is kept in
// a block of fixed size, so that a text that fits is copied as one block of
// that size: the copy has no branch on the text's length. The bytes past the
// text land in the buffer's free space, and what is put next overwrites them.
constexpr std::size_t kTextBlockSize = 128;

struct BlockText {
  std::array<char, kTextBlockSize> block{};
  std::size_t length = 0;
  std::string longer;  // the whole text, when it does not fit the block
};

BlockText makeBlockText(std::string_view text);

inline std::string_view blockTextView(const BlockText& text) {
  return text.length <= kTextBlockSize ? std::string_view(text.block.data(), text.length)
                                       : std::string_view(text.longer);
}

inline void putBlockText(TextOutput auto& out, const BlockText& text) {
  TextBuffer& b = out.buffer;
  if (text.length <= kTextBlockSize && kTextBufferCapacity - b.used >= kTextBlockSize) {
    std::memcpy(b.bytes.get() + b.used, text.block.data(), kTextBlockSize);
    b.used += text.length;
  } else {
    putTextSlow(b, blockTextView(text));
  }
}

// A number and one character after it ("12," or "-3/"), made once and copied
// as one 24-byte block, like BlockText.
struct ShortText {
  std::array<char, 24> block{};  // "-9223372036854775808," fits
  std::uint8_t length = 0;
};

ShortText numberText(std::int64_t value, char after);

inline std::string_view shortTextView(const ShortText& text) {
  return std::string_view(text.block.data(), text.length);
}

inline void putShortText(TextOutput auto& out, const ShortText& text) {
  TextBuffer& b = out.buffer;
  if (kTextBufferCapacity - b.used >= text.block.size()) {
    std::memcpy(b.bytes.get() + b.used, text.block.data(), text.block.size());
    b.used += text.length;
  } else {
    putText(out, shortTextView(text));
  }
}

// The level file's line end on every platform; the console has none of its own.
inline void putLevelLineEnd(LevelText& level) {
  putText(level, "\r\n");
}
