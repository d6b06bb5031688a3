#include "files/console_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/scratch_folder.h"

using testing_support::ScratchFolder;

namespace {

// A made-up narration: lines of many lengths, each naming its number, so
// that a block lost, doubled or out of order shows.
std::string narration(std::size_t bytes) {
  std::string text;
  for (std::size_t line = 0; text.size() < bytes; ++line) {
    text += "line " + std::to_string(line) + std::string(line % 97, '.') + "\n";
  }
  text.resize(bytes);
  return text;
}

std::string withCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// A pipe whose far end a thread reads to its end, or up to `most` bytes
// before it closes its end, as a pager quit early does.
struct ReadPipe {
  int ends[2] = {-1, -1};
  std::string received;
  std::thread reader;

  explicit ReadPipe(std::size_t most = std::string::npos) {
    if (pipe(ends) != 0) std::abort();
    reader = std::thread([this, most] {
      char piece[4096];
      while (received.size() < most) {
        const ssize_t n = read(ends[0], piece, sizeof piece);
        if (n <= 0) break;
        received.append(piece, static_cast<std::size_t>(n));
      }
      close(ends[0]);
    });
  }
  NativeFile writeEnd() const {
    NativeFile file;
    file.descriptor = ends[1];
    return file;
  }
  // Closes the near end and waits for the reader to see the end.
  void finish() {
    close(ends[1]);
    reader.join();
  }
};

// Each row writes a narration in pieces of one size, flushing now and then,
// through a pipe read to its end. Past the first MiB the relay writes it.
TEST(ConsoleOutput, ANarrationReachesAPipeWholeAndInOrder) {
  struct Row {
    const char* what;
    std::size_t bytes;
    std::size_t piece;
    std::size_t flushEvery;  // 0: only at the end
    std::string_view newline;
  };
  const Row rows[] = {
      {"short, on the run's own thread", 300 << 10, 4096, 0, "\n"},
      {"long, in the text buffer's blocks", 5 << 20, 64 << 10, 0, "\n"},
      {"long, in small pieces and flushed often", 5 << 20, 1000, 700000, "\n"},
      {"long, in one piece larger than every block", 3 << 20, 3 << 20, 0, "\n"},
      {"long, with the Windows console's line end", 3 << 20, 64 << 10, 1 << 20, "\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string text = narration(row.bytes);
    ReadPipe console;
    {
      ConsoleOutput out(console.writeEnd(), row.newline);
      std::size_t sinceFlush = 0;
      for (std::size_t at = 0; at < text.size(); at += row.piece) {
        const std::size_t n = std::min(row.piece, text.size() - at);
        out.stream.write(text.data() + at, static_cast<std::streamsize>(n));
        sinceFlush += n;
        if (row.flushEvery != 0 && sinceFlush >= row.flushEvery) {
          out.stream.flush();
          sinceFlush = 0;
        }
      }
      EXPECT_TRUE(out.stream.flush());
    }
    console.finish();
    const std::string expected = row.newline == "\n" ? text : withCrLf(text);
    EXPECT_EQ(console.received.size(), expected.size());
    EXPECT_TRUE(console.received == expected) << "bytes lost, doubled or out of order";
  }
}

// A flush is how a run makes its text seen before it waits for a word: once
// it returns, every byte before it is out, relay or none.
TEST(ConsoleOutput, AFlushReturnsOnceEveryByteIsOut) {
  const ScratchFolder scratch;
  const std::filesystem::path path = scratch.path / "console.txt";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  NativeFile console;
  console.descriptor = fileno(file);
  const std::string text = narration(3 << 20);
  {
    ConsoleOutput out(console, "\n");
    std::size_t written = 0;
    for (const std::size_t upTo : {std::size_t{100000}, text.size() - 1000, text.size()}) {
      out.stream.write(text.data() + written, static_cast<std::streamsize>(upTo - written));
      written = upTo;
      out.stream.flush();
      EXPECT_EQ(std::filesystem::file_size(path), upTo);
    }
  }
  std::fclose(file);
}

// The relay asks for a wider pipe only when a narration runs long: a short
// run leaves the console as it found it.
TEST(ConsoleOutput, APipeIsWidenedOnlyForALongNarration) {
  std::ifstream limit("/proc/sys/fs/pipe-max-size");
  long most = 0;
  if (!(limit >> most) || most < (1 << 20)) GTEST_SKIP() << "pipes here hold less than 1 MiB";
  for (const std::size_t bytes : {std::size_t{200} << 10, std::size_t{3} << 20}) {
    ReadPipe console;
    const int before = fcntl(console.ends[1], F_GETPIPE_SZ);
    {
      ConsoleOutput out(console.writeEnd(), "\n");
      const std::string text = narration(bytes);
      out.stream.write(text.data(), static_cast<std::streamsize>(text.size()));
      out.stream.flush();
      EXPECT_EQ(fcntl(console.ends[1], F_GETPIPE_SZ), bytes > kRelayAfter ? 1 << 20 : before);
    }
    console.finish();
  }
}

// A pager quit early: the writes fail, the stream says so, and neither the
// run nor the end of the console waits for a reader that is gone.
TEST(ConsoleOutput, AConsoleThatGoesAwayEndsTheWritingWithoutAHang) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction previous {};
  ASSERT_EQ(sigaction(SIGPIPE, &ignore, &previous), 0);
  for (const std::size_t readFirst : {std::size_t{0}, std::size_t{2} << 20}) {
    ReadPipe console(readFirst);
    {
      ConsoleOutput out(console.writeEnd(), "\n");
      const std::string piece = narration(64 << 10);
      for (int i = 0; i < 1000 && out.stream; ++i) {
        out.stream.write(piece.data(), static_cast<std::streamsize>(piece.size()));
      }
      out.stream.flush();
      EXPECT_FALSE(out.stream) << "the writes went on into a console that is gone";
    }
    console.finish();
  }
  sigaction(SIGPIPE, &previous, nullptr);
}

}  // namespace
