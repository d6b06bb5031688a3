/*
 * Checks the event lists written from the landslide and erosion layers, in both the level text and
 * the console trace. Each table row becomes a small in-memory folder, which is loaded into a map
 * set, run through writeEventList under capture and compared with the expected texts and end
 * state. A separate test takes that layer away and expects both outputs to stay empty.
 */
#include "convert/event_list_converter.h"

#include <gtest/gtest.h>

#include "kit/map_builder.h"

namespace {

using namespace testing_support;

// The input cells with everything the writer should produce from them. The name also becomes part
// of the test's name, so it must be unique and hold no spaces or punctuation.
struct ListCase {
  const char* name;
  EventKind kind;
  std::uint8_t width, height;
  std::vector<int> cells;  // of Fall.map or Erod.map; the other list layer is absent
  ListEnd end;
  std::string level;
  std::string console;
};

// These two are C strings, which cannot be added to a literal, so a concatenation that uses them
// has to start from a std::string.
const char* kNoSlide = "No landslides on this tile\n";
const char* kNoErosion = "No erosion on this tile\n";
// Has to stay above kListCases: both are built at start-up in the order they are defined, and the
// table copies this text.
const std::string kRowBreak = "End of line reached. Incrementing ypos and resetting xpos.\n";

// A landslide entry names the four neighbours of a marked cell, an erosion entry the cell itself.
// In the first case the mark at 1,0 gives right 2,0, left 0,0, above 1,-1 and below 1,1. A trace
// line starts with the cell's low byte as a signed number, then its high byte, so 256 prints 01
// and 128 prints -1280. A row break is traced when the next row's first cell arrives, so none
// follows the last row.
const ListCase kListCases[] = {
    {"ThreeByTwoLandslides",
     EventKind::Landslide,
     3,
     2,
     {0, 1, 0, 0, 0, 1},
     ListEnd::Completed,
     "20:2,0/0,0/1,-1/1,1/3,1/1,1/2,0/2,2/",
     std::string("Setting up landslides!00    ") + kNoSlide +
         "10    Landslide! At Morvantis coords 1,0\n" + "00    " + kNoSlide + kRowBreak + "00    " +
         kNoSlide + "00    " + kNoSlide + "10    Landslide! At Morvantis coords 2,1\n"},
    {"ThreeByTwoErosion",
     EventKind::LavaSpread,
     3,
     2,
     {0, 2, 0, 4, 1, 8},
     ListEnd::Completed,
     "60:1,0/0,1/1,1/2,1/",
     std::string("Erosion!\n00    ") + kNoErosion + "20    Erosion! At Morvantis coords 1,0\n" +
         "00    " + kNoErosion + kRowBreak + "40    Erosion! At Morvantis coords 0,1\n" +
         "10    Erosion! At Morvantis coords 1,1\n" + "80    Erosion! At Morvantis coords 2,1\n"},
    {"NeighboursAreNotClipped",
     EventKind::Landslide,
     2,
     1,
     {1, 0},
     ListEnd::Completed,
     "20:1,0/-1,0/0,-1/0,1/",
     std::string("Setting up landslides!10    Landslide! At Morvantis coords 0,0\n00    ") +
         kNoSlide},
    {"HighByteAloneDoesNotMark",
     EventKind::Landslide,
     5,
     4,
     {0, 0, 0, 0, 0, 0, 0, 256, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     ListEnd::Completed,
     "20:",
     "Setting up landslides!" + repeat(std::string("00    ") + kNoSlide, 5) + kRowBreak +
         repeat(std::string("00    ") + kNoSlide, 2) + "01    " + kNoSlide +
         repeat(std::string("00    ") + kNoSlide, 2) + kRowBreak +
         repeat(std::string("00    ") + kNoSlide, 5) + kRowBreak +
         repeat(std::string("00    ") + kNoSlide, 5)},
    {"NegativeLowBytesMark",
     EventKind::LavaSpread,
     2,
     1,
     {128, 255},
     ListEnd::Completed,
     "60:0,0/1,0/",
     "Erosion!\n-1280    Erosion! At Morvantis coords 0,0\n-10    Erosion! At Morvantis coords "
     "1,0\n"},
    {"WidthOneBreaksEveryRow",
     EventKind::LavaSpread,
     1,
     3,
     {3, 0, 7},
     ListEnd::Completed,
     "60:0,0/0,2/",
     std::string("Erosion!\n30    Erosion! At Morvantis coords 0,0\n") + kRowBreak + "00    " +
         kNoErosion + kRowBreak + "70    Erosion! At Morvantis coords 0,2\n"},
    {"SurplusCellsCarryOnInFurtherRows",
     EventKind::LavaSpread,
     3,
     2,
     {0, 0, 0, 0, 0, 0, 0, 0, 5},
     ListEnd::Completed,
     "60:2,2/",
     "Erosion!\n" + repeat(std::string("00    ") + kNoErosion, 3) + kRowBreak +
         repeat(std::string("00    ") + kNoErosion, 3) + kRowBreak +
         repeat(std::string("00    ") + kNoErosion, 2) +
         "50    Erosion! At Morvantis coords 2,2\n"},
    {"HeaderOnlyLayerIsABarePrefix",
     EventKind::Landslide,
     3,
     2,
     {},
     ListEnd::Completed,
     "20:",
     "Setting up landslides!"},
    {"NegativeWidthStopsAtTheFirstCell",
     EventKind::Landslide,
     253,
     2,
     {0, 1},
     ListEnd::Stopped,
     "20:",
     "Setting up landslides!What?? How'd we get to bigger than xsize??"},
    {"ZeroWidthStopsAtTheSecondCell",
     EventKind::LavaSpread,
     0,
     2,
     {4, 1},
     ListEnd::Stopped,
     "60:0,1/",
     "Erosion!\n" + kRowBreak + "40    Erosion! At Morvantis coords 0,1\n" +
         "What?? How'd we get to bigger than xsize??"},
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ListCase& c, std::ostream* os) {
  *os << c.name;
}

class EventListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(EventListTest, WritesEntriesAndTrace) {
  const ListCase& c = GetParam();
  // The kind picks the layer that receives the cells, so a writer reading the other list layer
  // would find it absent and fail the comparison.
  const MemoryFolder folder = folderWith(
      c.kind == EventKind::Landslide ? LayerId::Fall : LayerId::Erod, c.width, c.height, c.cells);
  const MapSet set = loadedSet(folder);
  const GridGeometry g = computeGridGeometry(c.width, c.height);
  ListEnd end = ListEnd::Completed;
  const Captured out = capture([&](LevelText& level, ConsoleTrace& trace) {
    end = writeEventList(level, trace, set, g, c.kind);
  });
  // The list stops once the column exceeds the width. Byte 253 is width -3, so column 0 is already
  // too far and nothing is written. With width 0 the first cell breaks to row 1 and is written as
  // 0,1, then the second cell, at column 1, stops the list.
  EXPECT_EQ(end, c.end);
  EXPECT_EQ(out.level, c.level);
  EXPECT_EQ(out.console, c.console);
}

INSTANTIATE_TEST_SUITE_P(Rows, EventListTest, ::testing::ValuesIn(kListCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(EventList, AnAbsentLayerWritesNothing) {
  MemoryFolder folder;
  slot(folder, LayerId::Surf) = makeLayer(3, 2, {1, 1, 1, 1, 1, 1});
  slot(folder, LayerId::Dugg) = makeLayer(3, 2, {1, 1, 1, 1, 1, 1});
  const MapSet set = loadedSet(folder);
  const GridGeometry g = computeGridGeometry(253, 2);  // would stop if it ran
  for (EventKind kind : {EventKind::Landslide, EventKind::LavaSpread}) {
    // Starts as the opposite of the expected result, so the check below passes only if the writer
    // really returned Completed.
    ListEnd end = ListEnd::Stopped;
    const Captured out = capture([&](LevelText& level, ConsoleTrace& trace) {
      end = writeEventList(level, trace, set, g, kind);
    });
    EXPECT_EQ(end, ListEnd::Completed);
    EXPECT_EQ(out.level, "");
    EXPECT_EQ(out.console, "");
  }
}

}  // namespace
