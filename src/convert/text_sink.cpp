/*
 * Gathers text in the sink's buffer and writes it to the stream when room runs out or a caller
 * asks. The header's inline writers come here when free space is short, and drainTextSink makes
 * room again. Once a write fails, `failed` stays set and later text is discarded. The sink does
 * not drain itself when it is destroyed, so the last text needs a drain or flush.
 */
#include "convert/text_sink.h"

#include <array>
#include <charconv>

TextSink makeTextSink(std::ostream* stream) {
  TextSink sink;
  sink.stream = stream;
  sink.buffer = std::make_unique<char[]>(kTextSinkCapacity);
  return sink;
}

void drainTextSink(TextSink& sink) {
  if (sinkOpen(sink) && sink.used > 0) {
    sink.stream->write(sink.buffer.get(), static_cast<std::streamsize>(sink.used));
    if (!*sink.stream) sink.failed = true;
  }
  // Reset even when nothing was written: putChar and putTextSlow count on free space after a
  // drain, and on a closed sink putTextSlow would otherwise loop forever.
  sink.used = 0;
}

void flushTextSink(TextSink& sink) {
  drainTextSink(sink);
  if (!sinkOpen(sink)) return;
  sink.stream->flush();
  if (!*sink.stream) sink.failed = true;
}

void putTextSlow(TextSink& sink, std::string_view text) {
  while (!text.empty()) {
    if (sink.used == kTextSinkCapacity) drainTextSink(sink);
    const std::size_t n = std::min(text.size(), kTextSinkCapacity - sink.used);
    std::memcpy(sink.buffer.get() + sink.used, text.data(), n);
    sink.used += n;
    text.remove_prefix(n);
  }
}

void putIntSlow(TextSink& sink, std::int64_t value) {
  std::array<char, kMaxIntChars> digits;
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  putText(sink, std::string_view(digits.data(), static_cast<std::size_t>(result.ptr - digits.data())));
}

namespace {

constexpr SignedByteTexts makeSignedByteTexts() {
  SignedByteTexts t{};
  for (std::size_t b = 0; b < 256; ++b) {
    // Bytes 128 to 255 become -128 to -1. As an int, -128 negates to 128 without overflow, and
    // "-128" fills all four characters.
    int v = b < 128 ? static_cast<int>(b) : static_cast<int>(b) - 256;
    std::size_t n = 0;
    if (v < 0) {
      t.text[b][n++] = '-';
      v = -v;
    }
    if (v >= 100) t.text[b][n++] = static_cast<char>('0' + v / 100);
    if (v >= 10) t.text[b][n++] = static_cast<char>('0' + v / 10 % 10);
    t.text[b][n++] = static_cast<char>('0' + v % 10);
    t.length[b] = static_cast<std::uint8_t>(n);
  }
  return t;
}

}  // namespace

// The header's extern declaration gives this table external linkage; constexpr alone would keep it
// inside this source file.
constexpr SignedByteTexts kSignedByteTexts = makeSignedByteTexts();
