// Every pair of header bytes 8 and 12 over a few small layer sizes, through
// the whole in-memory run: each run ends as the header says it must, keeps
// every run property, and writes no more than its sizes allow.
#include <gtest/gtest.h>

#include "app/memory_run.h"
#include "convert/grid_geometry.h"
#include "support/map_builder.h"
#include "support/run_properties.h"

namespace {

using namespace testing_support;

// Six layers of `size` bytes whose cells vary, with landslide and erosion marks.
MemoryFolder folderOfSize(std::size_t size) {
  MemoryFolder folder;
  for (std::size_t i = 0; i < kLayerCount; ++i) {
    Bytes bytes(size, 0);
    for (std::size_t b = 16; b < size; ++b) bytes[b] = static_cast<std::uint8_t>((b * 37 + i * 11) % 13);
    folder[i] = bytes;
  }
  return folder;
}

RunEnd expectedEnd(const GridGeometry& g, std::int64_t cells) {
  if (g.sourceWidth == 0 || g.side < 0) return RunEnd::MapRefused;
  if (g.sourceWidth < 0 && cells > 0) return RunEnd::ListStopped;  // Fall.map is present
  return RunEnd::Completed;
}

struct OutputBound {
  std::size_t level;
  std::size_t console;
};

// Generous upper bounds from the sizes alone: every grid token at most 7
// characters ("-10200,"), every trace line at most 100.
OutputBound outputBound(const GridGeometry& g, std::int64_t cells) {
  const std::int64_t width = g.sourceWidth < 0 ? -std::int64_t{g.sourceWidth} : g.sourceWidth;
  const std::int64_t rowEnds = width > 0 ? cells / width : 0;
  const std::int64_t rowMargin = std::int64_t{g.side} - g.sourceWidth + 1;
  const std::int64_t marginRows = std::int64_t{g.side} - g.sourceHeight + 1;
  const std::int64_t gridTokens = cells + rowEnds * rowMargin + marginRows * (g.side + 1);
  const std::int64_t gridLines = rowEnds + marginRows + 1;
  const std::int64_t level = 400 + 4 * (gridTokens * 7 + gridLines * 2) + 2 * (8 + cells * 4 * 24);
  const std::int64_t console =
      400 + 4 * (cells * 100 + rowEnds * (rowMargin * 5 + 40) + marginRows * 20) + 2 * (40 + cells * 160);
  return {static_cast<std::size_t>(level), static_cast<std::size_t>(console)};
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
      const GridGeometry g = computeGridGeometry(static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(h));
      runInMemory(folder, "x\n", run);
      const std::string where = "bytes " + std::to_string(w) + ", " + std::to_string(h);
      ASSERT_EQ(run.end, expectedEnd(g, cells)) << where;
      const std::string violation = runPropertyViolation(folder, run);
      ASSERT_TRUE(violation.empty()) << where << ": " << violation;
      const OutputBound bound = outputBound(g, cells);
      ASSERT_LE(run.level.size(), bound.level) << where;
      ASSERT_LE(run.console.size(), bound.console) << where;
    }
  }
}

// Header only, one cell, an odd size (one and a half cells), twenty cells.
INSTANTIATE_TEST_SUITE_P(LayerSizes, HeaderSweep, ::testing::Values(16, 18, 21, 56));

}  // namespace
