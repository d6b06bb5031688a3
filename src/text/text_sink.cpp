/*
 * Appending fills one fixed block that is drained to the stream whenever it is full, and flushing,
 * closing and dropping all build on that same count of used bytes.
 */
#include "text/text_sink.h"

#include <algorithm>
#include <array>

TextBuffer makeTextBuffer(std::ostream* stream) {
  TextBuffer buffer;
  buffer.stream = stream;
  // Left as it is, not zeroed: text fills it.
  buffer.bytes = std::unique_ptr<char[]>(new char[kTextBufferCapacity]);
  return buffer;
}

namespace {

bool reachesStream(const TextBuffer& b) {
  return b.stream != nullptr && !b.failed;
}

}  // namespace

void drainTextBuffer(TextBuffer& b) {
  if (reachesStream(b) && b.used > 0) {
    b.stream->write(b.bytes.get(), static_cast<std::streamsize>(b.used));
    if (!*b.stream) b.failed = true;
  }
  // Reset even when nothing was written, so that putTextSlow still finds room and its loop ends.
  b.used = 0;
}

void flushTextBuffer(TextBuffer& b) {
  drainTextBuffer(b);
  if (!reachesStream(b)) return;
  b.stream->flush();
  if (!*b.stream) b.failed = true;
}

bool closeTextBuffer(TextBuffer& b) {
  flushTextBuffer(b);
  // Read before the stream is cleared, since a null stream counts as not reached.
  const bool reached = reachesStream(b);
  b.stream = nullptr;
  return reached;
}

void dropTextBuffer(TextBuffer& b) {
  b.used = 0;
  b.stream = nullptr;
}

void putTextSlow(TextBuffer& b, std::string_view text) {
  while (!text.empty()) {
    if (b.used == kTextBufferCapacity) drainTextBuffer(b);
    // With 10 bytes free, a text of 70000 goes in as 10, 65536 and 4454.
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
