#include "text/text_sink.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Every put call, over and over, past many buffer boundaries: what reaches
// the stream must be byte for byte what was put, in order.
TEST(TextSink, TextPastTheBufferArrivesWhole) {
  std::ostringstream stream;
  LevelText level = makeLevelText(&stream);
  std::string expected;
  const std::string longText(70000, 'L');  // longer than the whole buffer
  // Made texts on both sides of the block size, and numbers of every length.
  std::vector<std::string> blockTexts;
  for (std::size_t length : {std::size_t{1}, std::size_t{47}, kTextBlockSize - 1, kTextBlockSize,
                             kTextBlockSize + 1, std::size_t{300}}) {
    blockTexts.push_back(std::string(length - 1, static_cast<char>('a' + length % 26)) + "\n");
  }
  std::vector<BlockText> blocks;
  for (const std::string& text : blockTexts) blocks.push_back(makeBlockText(text));
  for (int round = 0; round < 2000; ++round) {
    putText(level, "ab");
    expected += "ab";
    putChar(level, 'c');
    expected += 'c';
    const std::int64_t value = (round % 3 == 0 ? -1 : 1) * (std::int64_t{1} << (round % 63));
    putInt(level, value);
    expected += std::to_string(value);
    putSignedByte(level, static_cast<std::uint8_t>(round % 256));
    const int byte = round % 256;
    expected += std::to_string(byte < 128 ? byte : byte - 256);
    putBlockText(level, blocks[static_cast<std::size_t>(round) % blocks.size()]);
    expected += blockTexts[static_cast<std::size_t>(round) % blocks.size()];
    const std::int64_t number = round == 1   ? std::numeric_limits<std::int64_t>::min()
                                : round == 2 ? std::numeric_limits<std::int64_t>::max()
                                             : value / 3;
    putShortText(level, numberText(number, '/'));
    expected += std::to_string(number) + "/";
    putLevelLineEnd(level);
    expected += "\r\n";
    if (round % 500 == 7) {
      putText(level, longText);
      expected += longText;
    }
  }
  flushText(level);
  ASSERT_GT(expected.size(), 4 * kTextBufferCapacity);
  EXPECT_EQ(stream.str(), expected);
}

TEST(TextSink, NoStreamDropsTextWithoutEnd) {
  ConsoleTrace trace = makeConsoleTrace(nullptr);
  EXPECT_FALSE(sinkOpen(trace));
  for (int i = 0; i < 100000; ++i) {
    putText(trace, "dropped ");
    putInt(trace, i);
    putChar(trace, '\n');
  }
  flushText(trace);
  EXPECT_LE(trace.buffer.used, kTextBufferCapacity);
}

// A stream that takes `room` characters, then fails every write.
struct Closing : std::streambuf {
  std::size_t room;
  explicit Closing(std::size_t r) : room(r) {}
  int_type overflow(int_type c) override {
    if (room == 0) return traits_type::eof();
    --room;
    return c;
  }
};

TEST(TextSink, AFailedWriteClosesTheSinkForGood) {
  Closing buffer(10);
  std::ostream stream(&buffer);
  ConsoleTrace trace = makeConsoleTrace(&stream);
  putText(trace, "short");
  flushText(trace);
  EXPECT_TRUE(sinkOpen(trace));
  putText(trace, "longer than the room that is left");
  flushText(trace);
  EXPECT_FALSE(sinkOpen(trace));
}

}  // namespace
