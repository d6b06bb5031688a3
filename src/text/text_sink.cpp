/*
 * Moves gathered text from a fixed buffer to its sink. The slow paths fill the buffer and drain it
 * when full; closing flushes, and flushing drains first. A failed write or flush sets a lasting
 * flag, after which text is dropped.
 */
#include "text/text_sink.h"

#include <algorithm>
#include <array>

TextBuffer makeTextBuffer(ByteSink sink) {
  TextBuffer buffer;
  buffer.sink = sink;
  // Left as it is, not zeroed: text fills it.
  buffer.bytes = std::unique_ptr<char[]>(new char[kTextBufferCapacity]);
  return buffer;
}

namespace {

bool reachesSink(const TextBuffer& b) {
  return sinkGiven(b.sink) && !b.failed;
}

}  // namespace

void drainTextBuffer(TextBuffer& b) {
  if (reachesSink(b) && b.used > 0 && !b.sink.write(b.sink.context, b.bytes.get(), b.used)) {
    b.failed = true;
  }
  // Emptied even when nothing was written, or putTextSlow would never find room and loop forever.
  b.used = 0;
}

void flushTextBuffer(TextBuffer& b) {
  drainTextBuffer(b);
  if (reachesSink(b) && !flushBytes(b.sink)) b.failed = true;
}

bool closeTextBuffer(TextBuffer& b) {
  flushTextBuffer(b);
  const bool reached = reachesSink(b);
  b.sink = ByteSink{};
  return reached;
}

void dropTextBuffer(TextBuffer& b) {
  b.used = 0;
  b.sink = ByteSink{};
}

void putTextSlow(TextBuffer& b, std::string_view text) {
  while (!text.empty()) {
    if (b.used == kTextBufferCapacity) drainTextBuffer(b);
    // With 65530 bytes used, a 10-byte text puts in 6, drains, then puts in 4.
    const std::size_t n = std::min(text.size(), kTextBufferCapacity - b.used);
    std::memcpy(b.bytes.get() + b.used, text.data(), n);
    b.used += n;
    text.remove_prefix(n);
  }
}

void putIntSlow(TextBuffer& b, std::int64_t value) {
  std::array<char, kMaxIntChars> digits;
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  putTextSlow(
      b, std::string_view(digits.data(), static_cast<std::size_t>(result.ptr - digits.data())));
}
