// Every pair of header bytes 8 and 12 over a few small layer sizes, through
// the whole in-memory run: each run ends as the header says it must, keeps
// every run property, starts with the geometry it must, and writes no more
// than its sizes allow. The rules are written out here again, apart from the
// code under test.
#include <gtest/gtest.h>

#include "kit/map_builder.h"
#include "kit/memory_run.h"
#include "kit/run_properties.h"
#include "kit/worked_example.h"

namespace {

using namespace testing_support;

// Six layers of `size` bytes whose cells vary, with landslide and erosion marks.
MemoryFolder folderOfSize(std::size_t size) {
  MemoryFolder folder;
  for (std::size_t i = 0; i < kLayerCount; ++i) {
    Bytes bytes(size, 0);
    for (std::size_t b = 16; b < size; ++b)
      bytes[b] = static_cast<std::uint8_t>((b * 37 + i * 11) % 13);
    folder[i] = bytes;
  }
  return folder;
}

// Widths 1 to 127 and heights 0 to 127 convert; every other byte is refused.
bool converts(int widthByte, int heightByte) {
  return widthByte >= 1 && widthByte <= 127 && heightByte <= 127;
}

struct OutputBound {
  std::size_t level;
  std::size_t console;
};

// Generous upper bounds from the sizes alone: every grid token at most 7
// characters ("-10200,"), every trace line at most 100.
OutputBound outputBound(int width, int height, std::int64_t cells) {
  const std::int64_t side = expectedSide(width, height);
  const std::int64_t rowEnds = cells / width;
  const std::int64_t rowMargin = side - width + 1;
  const std::int64_t marginRows = side - height + 1;
  const std::int64_t gridTokens = cells + rowEnds * rowMargin + marginRows * (side + 1);
  const std::int64_t gridLines = rowEnds + marginRows + 1;
  const std::int64_t level = 400 + 4 * (gridTokens * 7 + gridLines * 2) + 2 * (8 + cells * 4 * 24);
  const std::int64_t console =
      400 + 4 * (cells * 100 + rowEnds * (rowMargin * 5 + 40) + marginRows * 20) +
      2 * (40 + cells * 160);
  return {static_cast<std::size_t>(level), static_cast<std::size_t>(console)};
}

std::string geometryLines(int width, int height) {
  return "Xsize is " + std::to_string(width) + "\nYsize is " + std::to_string(height) +
         "\nWe want to get to a xsize of " + std::to_string(expectedPaddedSize(width)) +
         "\nWe want to get to a ysize of " + std::to_string(expectedPaddedSize(height)) + "\n";
}

class HeaderSweep : public ::testing::TestWithParam<std::size_t> {};

TEST_P(HeaderSweep, EveryWidthAndHeightByteEndsWhereItShould) {
  const std::size_t size = GetParam();
  MemoryFolder folder = folderOfSize(size);
  const auto cells = static_cast<std::int64_t>(size - 15) / 2;  // a trailing odd byte is a cell
  MemoryRun run;
  for (int w = 0; w < 256; ++w) {
    for (int h = 0; h < 256; ++h) {
      (*slot(folder, LayerId::Surf))[8] = static_cast<std::uint8_t>(w);
      (*slot(folder, LayerId::Surf))[12] = static_cast<std::uint8_t>(h);
      run.level = kOldLevel;
      runInMemory(folder, "x\n", run);
      const std::string where = "bytes " + std::to_string(w) + ", " + std::to_string(h);
      ASSERT_EQ(run.end, converts(w, h) ? RunEnd::Completed : RunEnd::MapRefused) << where;
      const std::string violation = runPropertyViolation(folder, run);
      ASSERT_TRUE(violation.empty()) << where << ": " << violation;
      if (run.end != RunEnd::Completed) continue;
      // rowcount and colcount are the larger padded size; the console gives both.
      const std::string info = infoBlock(expectedSide(w, h));
      ASSERT_EQ(run.level.compare(0, info.size(), info), 0) << where;
      ASSERT_EQ(run.console.compare(0, geometryLines(w, h).size(), geometryLines(w, h)), 0)
          << where;
      const OutputBound bound = outputBound(w, h, cells);
      ASSERT_LE(run.level.size(), bound.level) << where;
      ASSERT_LE(run.console.size(), bound.console) << where;
    }
  }
}

// Header only, one cell, an odd size (one and a half cells), twenty cells.
INSTANTIATE_TEST_SUITE_P(Rows, HeaderSweep, ::testing::Values(16, 18, 21, 56));

}  // namespace
