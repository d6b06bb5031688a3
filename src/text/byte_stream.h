// Where the core's bytes go, and where a text it reads comes from: a
// function and its context. The core writes and reads through these, not
// through the library's streams, so that the page's module links no
// iostreams: they bring every locale facet with them, a third of the module.
// text/stream_bytes.h lends a stream to them natively.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct ByteSink {
  void* context = nullptr;
  // Takes all `size` bytes, or false: the sink has failed.
  bool (*write)(void* context, const char* bytes, std::size_t size) = nullptr;
  // Passes on what it took (to the console, to the disk); false when it
  // failed. Nothing to pass on where it is null.
  bool (*flush)(void* context) = nullptr;
};

struct ByteSource {
  void* context = nullptr;
  // Up to `size` bytes into `bytes`: how many, 0 at the end of the text or
  // when it cannot be read further.
  std::size_t (*read)(void* context, char* bytes, std::size_t size) = nullptr;
};

// False for the sink of no file: text for it is dropped.
inline bool sinkGiven(const ByteSink& sink) {
  return sink.write != nullptr;
}

inline bool putBytes(const ByteSink& sink, std::string_view bytes) {
  return bytes.empty() || sink.write(sink.context, bytes.data(), bytes.size());
}

inline bool flushBytes(const ByteSink& sink) {
  return sink.flush == nullptr || sink.flush(sink.context);
}

// Appends to `text`, which outlives the sink.
inline ByteSink stringSink(std::string& text) {
  return {&text,
          [](void* context, const char* bytes, std::size_t size) {
            static_cast<std::string*>(context)->append(bytes, size);
            return true;
          },
          nullptr};
}
