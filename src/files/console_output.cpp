#include "files/console_output.h"

#include <cstring>

namespace {

// Writes the block on the caller's own thread.
void writeHere(ConsoleWriter& w) {
  std::error_code error;
  if (!isOpen(w.file) || !writeToFile(w.file, w.block.data(), w.used, error)) w.failed = true;
}

// A full block. Past the first MiB the relay writes them, into a pipe that
// holds 1 MiB: in the system's default 64 KiB, the reader would wake, and
// the relay wait, every 64 KiB.
void handOverFull(ConsoleWriter& w) {
  if (!w.relayTried && w.handedOver >= kRelayAfter && isOpen(w.file)) {
    w.relayTried = true;
    widenPipe(w.file);
    startRelay(w.relay, w.file);
  }
  w.handedOver += w.used;
  if (!relayRunning(w.relay)) {
    writeHere(w);
  } else if (!relayBlock(w.relay, w.block, w.used)) {
    w.failed = true;
  }
  w.used = 0;
}

// Hands what the block holds to the console, and returns once it is written;
// the console is not closed here.
bool drain(ConsoleWriter& w) {
  if (w.failed) {
    w.used = 0;
    return false;
  }
  w.handedOver += w.used;
  if (!relayRunning(w.relay)) {
    if (w.used > 0) writeHere(w);
  } else {
    if (w.used > 0 && !relayBlock(w.relay, w.block, w.used)) w.failed = true;
    if (!waitForRelay(w.relay)) w.failed = true;
  }
  w.used = 0;
  return !w.failed;
}

void put(ConsoleWriter& w, const char* data, std::size_t size) {
  while (size > 0 && !w.failed) {
    if (w.used == w.block.size()) handOverFull(w);
    const std::size_t n = std::min(size, w.block.size() - w.used);
    std::memcpy(w.block.data() + w.used, data, n);
    w.used += n;
    data += n;
    size -= n;
  }
}

}  // namespace

ConsoleWriter::ConsoleWriter(NativeFile console, std::string_view consoleNewline)
    : file(console), newline(consoleNewline) {}

ConsoleWriter::~ConsoleWriter() {
  drain(*this);
  stopRelay(relay);
}

std::streamsize ConsoleWriter::xsputn(const char* data, std::streamsize size) {
  if (failed) return 0;
  auto left = static_cast<std::size_t>(size);
  while (left > 0) {
    const void* found = newline == "\n" ? nullptr : std::memchr(data, '\n', left);
    const std::size_t line =
        found == nullptr ? left : static_cast<std::size_t>(static_cast<const char*>(found) - data);
    put(*this, data, line);
    if (found != nullptr) put(*this, newline.data(), newline.size());
    const std::size_t taken = found == nullptr ? line : line + 1;
    data += taken;
    left -= taken;
  }
  return failed ? 0 : size;
}

ConsoleWriter::int_type ConsoleWriter::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char ch = traits_type::to_char_type(c);
  return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
}

int ConsoleWriter::sync() {
  return drain(*this) ? 0 : -1;
}
