/*
 * Passes standard streams through plain callbacks: the stream's address travels as the untyped
 * context and each lambda casts it back, so nothing here owns a stream.
 */
#include "text/stream_bytes.h"

ByteSink streamSink(std::ostream* stream) {
  if (stream == nullptr) return {};
  return {stream,
          [](void* context, const char* bytes, std::size_t size) {
            auto& out = *static_cast<std::ostream*>(context);
            out.write(bytes, static_cast<std::streamsize>(size));
            return static_cast<bool>(out);
          },
          [](void* context) {
            auto& out = *static_cast<std::ostream*>(context);
            out.flush();
            return static_cast<bool>(out);
          }};
}

ByteSource streamSource(std::istream& stream) {
  return {&stream, [](void* context, char* bytes, std::size_t size) {
            auto& in = *static_cast<std::istream*>(context);
            in.read(bytes, static_cast<std::streamsize>(size));
            // A short read still counts: gcount is what arrived, 0 once nothing is left.
            return static_cast<std::size_t>(in.gcount());
          }};
}
