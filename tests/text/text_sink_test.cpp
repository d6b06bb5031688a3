#include "text/text_sink.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "convert/cell_trace.h"
#include "kit/failing_stream.h"
#include "level/level_text.h"
#include "text/stream_bytes.h"

namespace {

using testing_support::FailingBuffer;

// Every put call, over and over, past many buffer boundaries: what reaches
// the stream must be byte for byte what was put, in order.
TEST(TextSink, TextPastTheBufferArrivesWhole) {
  std::ostringstream stream;
  LevelText level = makeLevelText(streamSink(&stream));
  std::string expected;
  const std::string longText(70000, 'L');  // longer than the whole buffer
  // Trace lines on both sides of the block size, and numbers of every length.
  std::vector<std::string> lineTexts;
  for (std::size_t length : {std::size_t{1}, std::size_t{47}, kTraceLineBlock - 1, kTraceLineBlock,
                             kTraceLineBlock + 1, std::size_t{300}}) {
    lineTexts.push_back(std::string(length - 1, static_cast<char>('a' + length % 26)) + "\n");
  }
  std::vector<TraceLine> lines;
  for (const std::string& text : lineTexts) lines.push_back(makeTraceLine(text));
  ConsoleTrace trace = makeConsoleTrace(streamSink(&stream));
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
    // Trace lines go to the console type only; flush the level text first so
    // that both reach the one stream in order.
    flushText(level);
    putTraceLine(trace, lines[static_cast<std::size_t>(round) % lines.size()]);
    flushText(trace);
    expected += lineTexts[static_cast<std::size_t>(round) % lines.size()];
    const std::int64_t number = round == 1   ? std::numeric_limits<std::int64_t>::min()
                                : round == 2 ? std::numeric_limits<std::int64_t>::max()
                                             : value / 3;
    putFixedText(level, numberText(number, '/'));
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

// The last byte of the buffer, and the first after it, by each way of putting text.
TEST(TextSink, TheBuffersLastByteAndTheNextArriveInOrder) {
  struct Way {
    const char* name;
    void (*put)(LevelText&, char);
  };
  const Way ways[] = {
      {"putChar", [](LevelText& l, char c) { putChar(l, c); }},
      {"putText", [](LevelText& l, char c) { putText(l, std::string_view(&c, 1)); }},
      {"putFixedText",
       [](LevelText& l, char c) {
         NumberText t;
         makeFixedText(std::string_view(&c, 1), t);
         putFixedText(l, t);
       }},
  };
  for (const Way& way : ways) {
    std::ostringstream stream;
    LevelText level = makeLevelText(streamSink(&stream));
    std::string expected;
    for (std::size_t i = 0; i < kTextBufferCapacity + 2; ++i) {
      const char c = static_cast<char>('a' + i % 26);
      way.put(level, c);
      expected += c;
    }
    flushText(level);
    EXPECT_EQ(stream.str(), expected) << way.name;
  }
}

TEST(TextSink, NoStreamDropsTextWithoutEnd) {
  ConsoleTrace trace = makeConsoleTrace(ByteSink{});
  EXPECT_FALSE(sinkOpen(trace));
  for (int i = 0; i < 100000; ++i) {
    putText(trace, "dropped ");
    putInt(trace, i);
    putChar(trace, '\n');
  }
  EXPECT_FALSE(closeText(trace));
}

// A stream that fails, at a write or at a flush, closes the sink for good:
// closing it reports that not every byte arrived.
TEST(TextSink, AFailedWriteOrFlushClosesTheSinkForGood) {
  struct Case {
    const char* name;
    std::size_t room;
    bool flushFails;
  };
  for (const Case& c : {Case{"write", 10, false}, Case{"flush", std::string::npos, true}}) {
    FailingBuffer buffer(c.room, c.flushFails);
    std::ostream stream(&buffer);
    ConsoleTrace trace = makeConsoleTrace(streamSink(&stream));
    putText(trace, "short");
    drainTextBuffer(trace.buffer);
    EXPECT_TRUE(sinkOpen(trace)) << c.name;
    putText(trace, "longer than the room that is left");
    flushText(trace);
    EXPECT_FALSE(sinkOpen(trace)) << c.name;
    EXPECT_FALSE(closeText(trace)) << c.name;
  }
}

TEST(TextSink, CloseHandsOverEverythingAndDropKeepsNothing) {
  std::ostringstream closed, dropped;
  LevelText a = makeLevelText(streamSink(&closed));
  LevelText b = makeLevelText(streamSink(&dropped));
  for (LevelText* level : {&a, &b}) putText(*level, "text");
  EXPECT_TRUE(closeText(a));
  dropText(b);
  for (LevelText* level : {&a, &b}) putText(*level, " after");
  flushText(a);
  flushText(b);
  EXPECT_EQ(closed.str(), "text");
  EXPECT_EQ(dropped.str(), "");
}

TEST(FixedText, TextLongerThanTheBlockIsRefusedAndTraceLinesKeepIt) {
  FixedText<4> small;
  EXPECT_TRUE(makeFixedText("abcd", small));
  EXPECT_FALSE(makeFixedText("abcde", small));
  EXPECT_EQ(fixedTextView(small), "abcd");
  const std::string longLine(kTraceLineBlock + 5, 'x');
  std::ostringstream stream;
  ConsoleTrace trace = makeConsoleTrace(streamSink(&stream));
  putTraceLine(trace, makeTraceLine(longLine));
  flushText(trace);
  EXPECT_EQ(stream.str(), longLine);
}

}  // namespace

namespace {

// The buffer filled to exactly its capacity, then each kind of text put at
// that edge: every byte arrives once and in order, and nothing is written
// past the buffer (the sanitizers watch that).
TEST(TextSink, EachKindOfTextAtTheBuffersEdge) {
  const NumberText token = numberText(-2147483648, ',');
  const TraceLine line = makeTraceLine(std::string(kTraceLineBlock, 't'));
  struct Case {
    const char* name;
    void (*put)(ConsoleTrace& out, const NumberText& token, const TraceLine& line);
    std::string text;
  };
  const Case cases[] = {
      {"a text", [](ConsoleTrace& o, const NumberText&, const TraceLine&) { putText(o, "xyz"); },
       "xyz"},
      {"a character", [](ConsoleTrace& o, const NumberText&, const TraceLine&) { putChar(o, 'c'); },
       "c"},
      {"a number",
       [](ConsoleTrace& o, const NumberText&, const TraceLine&) {
         putInt(o, std::numeric_limits<std::int64_t>::min());
       },
       "-9223372036854775808"},
      {"a fixed text",
       [](ConsoleTrace& o, const NumberText& t, const TraceLine&) { putFixedText(o, t); },
       "-2147483648,"},
      {"a signed byte",
       [](ConsoleTrace& o, const NumberText&, const TraceLine&) { putSignedByte(o, 128); }, "-128"},
      {"a trace line",
       [](ConsoleTrace& o, const NumberText&, const TraceLine& l) { putTraceLine(o, l); },
       std::string(kTraceLineBlock, 't')},
  };
  for (const Case& c : cases) {
    std::ostringstream stream;
    ConsoleTrace trace = makeConsoleTrace(streamSink(&stream));
    const std::string fill(kTextBufferCapacity, 'f');
    putText(trace, fill);
    EXPECT_EQ(trace.buffer.used, kTextBufferCapacity) << c.name;
    c.put(trace, token, line);
    EXPECT_TRUE(closeText(trace)) << c.name;
    EXPECT_EQ(stream.str(), fill + c.text) << c.name;
  }
}

}  // namespace
