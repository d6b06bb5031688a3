/*
 * Drives loadMapSet with layers held in memory and checks its result, console text, failure
 * message and the order in which it asks for files. A LoadCase changes a good folder of six
 * layers, and a recording reader placed before the memory reader notes the requests. The last test
 * swaps in a chosen outcome for one layer instead.
 */
#include "input/map_set.h"

#include <gtest/gtest.h>

#include <sstream>

#include "kit/map_builder.h"

namespace {

using namespace testing_support;

const Bytes kLayer28 = makeLayer(3, 2, {1, 2, 3, 4, 5, 6});

MemoryFolder allSix() {
  MemoryFolder folder;
  for (auto& layer : folder) layer = kLayer28;
  return folder;
}

// Cuts bytes from the end or adds zeros. The sum is done signed so that a negative delta works: 28
// with -1 gives 27. A delta below minus the size would turn into a huge count.
Bytes resized(Bytes bytes, std::ptrdiff_t delta) {
  bytes.resize(static_cast<std::size_t>(static_cast<std::ptrdiff_t>(bytes.size()) + delta), 0);
  return bytes;
}

// Loading order and also layer index: the test below matches kAllNames[i] with set.layers[i].
const std::vector<std::string> kAllNames = {"Surf.map", "Dugg.map", "Cror.map",
                                            "High.map", "Erod.map", "Fall.map"};
const std::vector<std::string> kUpToHigh = {"Surf.map", "Dugg.map", "Cror.map", "High.map"};

// Compared character by character, so this text and the loader's must change together.
const std::string kCrorAbsent =
    "Couldn't open Cror.map file!. It probably doesn't exist. Proceeding regardless...\n";

// A change to six equal layers of 28 bytes, and how loading them must go.
struct LoadCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture and must work through
  // folder alone.
  void (*change)(MemoryFolder& folder);
  bool loaded;
  std::string console;
  // Ends with the layer that stopped the load, which shows that nothing after it was asked for.
  std::vector<std::string> opened;  // the files the loader asked for, in order
};

// Surf and Dugg are required, the other four may be absent, and a layer that is present must have
// Surf's size. The table copies kAllNames, kUpToHigh and kCrorAbsent at start-up, so they must
// stay defined above it.
const LoadCase kLoadCases[] = {
    {"AllSixPresent", [](MemoryFolder&) {}, true, "", kAllNames},
    {"SurfMissing",
     [](MemoryFolder& f) { slot(f, LayerId::Surf).reset(); },
     false,
     "Couldn't open Surf.map file!!",
     {"Surf.map"}},
    {"DuggMissing",
     [](MemoryFolder& f) { slot(f, LayerId::Dugg).reset(); },
     false,
     "Couldn't open Dugg.map file!",
     {"Surf.map", "Dugg.map"}},
    {"DuggOneShorter",
     [](MemoryFolder& f) { slot(f, LayerId::Dugg) = resized(kLayer28, -1); },
     false,
     "Dugg.map does not match Surf.map size",
     {"Surf.map", "Dugg.map"}},
    {"DuggOneLonger",
     [](MemoryFolder& f) { slot(f, LayerId::Dugg) = resized(kLayer28, 1); },
     false,
     "Dugg.map does not match Surf.map size",
     {"Surf.map", "Dugg.map"}},
    {"CrorWrongSize",
     [](MemoryFolder& f) { slot(f, LayerId::Cror) = resized(kLayer28, 2); },
     false,
     "Cror.map does not mach Surf.map size",
     {"Surf.map", "Dugg.map", "Cror.map"}},
    {"CrorAbsentThenHighWrongSize",
     [](MemoryFolder& f) {
       // The absent Cror only adds a line and loading goes on; High, 26 bytes against 28, then
       // stops it. Both messages must appear.
       slot(f, LayerId::Cror).reset();
       slot(f, LayerId::High) = resized(kLayer28, -2);
     },
     false, kCrorAbsent + "High.map does not match Surf.map size", kUpToHigh},
    {"ErodWrongSize",
     [](MemoryFolder& f) { slot(f, LayerId::Erod) = resized(kLayer28, 1); },
     false,
     "Erod.map does not match Surf.map size",
     {"Surf.map", "Dugg.map", "Cror.map", "High.map", "Erod.map"}},
    {"FallWrongSize", [](MemoryFolder& f) { slot(f, LayerId::Fall) = resized(kLayer28, 1); }, false,
     "Fall.map does not match Surf.map size", kAllNames},
    {"FallMissing", [](MemoryFolder& f) { slot(f, LayerId::Fall).reset(); }, true,
     "Couldn't open Fall.map file! We'll proceed without it...\n", kAllNames},
    {"AllOptionalMissing",
     [](MemoryFolder& f) {
       for (LayerId id : {LayerId::Cror, LayerId::High, LayerId::Erod, LayerId::Fall}) {
         slot(f, id).reset();
       }
     },
     true,
     kCrorAbsent + "Couldn't open High.map file! We'll proceed without it...\n"
                   "Couldn't open Erod.map file! We'll proceed without it...\n"
                   "Couldn't open Fall.map file! We'll proceed without it...\n",
     kAllNames},
    // Only Surf.map's header counts; the others may say anything.
    {"OtherHeadersIgnored",
     [](MemoryFolder& f) {
       // Still six cells and 28 bytes, so the size check passes although the header says 99 by 7.
       slot(f, LayerId::Dugg) = makeLayer(99, 7, {1, 2, 3, 4, 5, 6});
     },
     true, "", kAllNames},
    {"HeaderOnlyLayers",
     [](MemoryFolder& f) {
       // 16 bytes are a header with no cells. The sizes agree, so the set loads with a commonSize
       // of 16.
       for (auto& layer : f) layer = Bytes(16, 0);
     },
     true, "", kAllNames},
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const LoadCase& c, std::ostream* os) {
  *os << c.name;
}

class LoadMapSetTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadMapSetTest, OutcomeMessagesAndOrder) {
  const LoadCase& c = GetParam();
  MemoryFolder folder = allSix();
  c.change(folder);
  std::vector<std::string> opened;
  const LayerReader inner = memoryLayerReader(folder);
  // The name is noted before the call, so a layer that fails to load is listed too.
  const LayerReader recording = [&](const std::string& name, std::optional<std::int64_t> expected,
                                    MapLayer& layer) {
    opened.push_back(name);
    return inner(name, expected, layer);
  };
  MapSet set;
  ConsoleCapture console;
  // Must equal the console's last line. With no line end in the text, rfind gives npos, npos + 1
  // wraps to 0, and the whole text is taken, as in SurfMissing.
  std::string failure;
  EXPECT_EQ(loadMapSet(recording, console.trace, set, failure), c.loaded);
  EXPECT_EQ(console.text(), c.console);
  // The failure is the last message, the one without a line end.
  EXPECT_EQ(failure, c.loaded ? "" : c.console.substr(c.console.rfind('\n') + 1));
  EXPECT_EQ(opened, c.opened);
  // Also guards the next line: folder[0] is empty in SurfMissing and must not be dereferenced.
  if (!c.loaded) return;

  const auto& surf = *folder[0];
  EXPECT_EQ(set.commonSize, static_cast<std::int64_t>(surf.size()));
  for (std::size_t i = 0; i < kLayerCount; ++i) {
    const MapLayer& layer = set.layers[i];
    // Checked before present, because an absent layer must carry its file name too.
    EXPECT_EQ(layer.fileName, kAllNames[i]);
    EXPECT_EQ(layer.present, folder[i].has_value()) << kAllNames[i];
    if (!layer.present) {
      EXPECT_EQ(layer.size, 0);
      continue;
    }
    // Stops the test on a wrong size, before the comparison below reads that many bytes.
    ASSERT_EQ(layer.size, set.commonSize);
    EXPECT_TRUE(std::equal(folder[i]->begin(), folder[i]->end(), layer.bytes.get()));
  }
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, LoadMapSetTest, ::testing::ValuesIn(kLoadCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The outcomes a disk can produce but a folder in memory cannot.
TEST(LoadMapSet, ReportsLayersThatCannotBeHeldOrRead) {
  const MemoryFolder folder = allSix();
  const LayerReader inner = memoryLayerReader(folder);
  struct Case {
    std::string failing;
    LayerOutcome outcome;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"Surf.map", LayerOutcome::TooLarge,
       "Couldn't load Surf.map: it is too big to hold in memory. Check that it really is a map "
       "layer."},
      {"Erod.map", LayerOutcome::ReadShort,
       "Couldn't read all of Erod.map: it gave fewer bytes than its size. Check that nothing else "
       "is "
       "changing it."},
  };
  for (const Case& c : cases) {
    // Only the failing layer gets the made-up outcome, without its MapLayer being filled. The
    // others load normally, so the Erod.map case first gets through four good layers.
    const LayerReader reader = [&](const std::string& name, std::optional<std::int64_t> expected,
                                   MapLayer& layer) {
      return name == c.failing ? c.outcome : inner(name, expected, layer);
    };
    MapSet set;
    ConsoleCapture console;
    std::string failure;
    EXPECT_FALSE(loadMapSet(reader, console.trace, set, failure));
    // The message alone: layers loaded before the failure print nothing.
    EXPECT_EQ(console.text(), c.message);
    EXPECT_EQ(failure, c.message);
  }
}

}  // namespace
