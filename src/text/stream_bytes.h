// The library's streams lent to the core's sinks and sources
// (text/byte_stream.h), for the native programs and the tests; the page's
// module has none.
#pragma once

#include <istream>
#include <ostream>

#include "text/byte_stream.h"

// The sink writing into `stream`, which outlives it; no sink for nullptr.
ByteSink streamSink(std::ostream* stream);

// The source reading from `stream`, which outlives it.
ByteSource streamSource(std::istream& stream);
