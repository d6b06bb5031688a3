// The console as the programs write it: standard output or error through
// the system's own handle, in blocks of 64 KiB, with the console's newline
// written by the program (CR LF on Windows, whose C runtime would otherwise
// translate and write in pieces of about 2 KiB). A narration that runs past
// its first MiB goes on in larger blocks that a relay writes beside the run
// (console_relay.h); a shorter one is written on the run's own thread.
#pragma once

#include <memory>
#include <ostream>
#include <streambuf>
#include <string_view>
#include <vector>

#include "files/console_relay.h"
#include "platform/platform.h"

constexpr std::size_t kConsoleBlock = std::size_t{1} << 16;
constexpr std::size_t kRelayAfter = std::size_t{1} << 20;

struct ConsoleWriter : std::streambuf {
  NativeFile file;
  std::string_view newline;
  std::vector<char> block = std::vector<char>(kConsoleBlock);
  std::size_t used = 0;
  bool failed = false;         // a write failed: the console is gone, and text is dropped
  std::size_t handedOver = 0;  // bytes of the blocks before this one
  ConsoleRelay relay;
  bool relayTried = false;

  ConsoleWriter(NativeFile console, std::string_view consoleNewline);
  ConsoleWriter(const ConsoleWriter&) = delete;
  ConsoleWriter& operator=(const ConsoleWriter&) = delete;
  ~ConsoleWriter() override;

  std::streamsize xsputn(const char* data, std::streamsize size) override;
  int_type overflow(int_type c) override;
  int sync() override;
};

// A console stream and its writer.
struct ConsoleOutput {
  ConsoleWriter writer;
  std::ostream stream{&writer};
  ConsoleOutput(NativeFile console, std::string_view newline) : writer(console, newline) {}
};
