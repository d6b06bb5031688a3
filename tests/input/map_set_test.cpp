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

Bytes resized(Bytes bytes, std::ptrdiff_t delta) {
  bytes.resize(static_cast<std::size_t>(static_cast<std::ptrdiff_t>(bytes.size()) + delta), 0);
  return bytes;
}

struct LoadCase {
  const char* name;
  MemoryFolder folder;
  bool loaded;
  std::string console;
  std::vector<std::string> opened;  // the files the loader asked for, in order
};

const std::vector<std::string> kAllNames = {"Surf.map", "Dugg.map", "Cror.map",
                                            "High.map", "Erod.map", "Fall.map"};

std::vector<LoadCase> loadCases() {
  std::vector<LoadCase> cases;
  cases.push_back({"AllSixPresent", allSix(), true, "", kAllNames});
  {
    MemoryFolder f = allSix();
    slot(f, LayerId::Surf).reset();
    cases.push_back({"SurfMissing", f, false, "Couldn't open Surf.map file!!", {"Surf.map"}});
  }
  {
    MemoryFolder f = allSix();
    slot(f, LayerId::Dugg).reset();
    cases.push_back(
        {"DuggMissing", f, false, "Couldn't open Dugg.map file!", {"Surf.map", "Dugg.map"}});
  }
  for (std::ptrdiff_t delta : {-1, 1}) {
    MemoryFolder f = allSix();
    slot(f, LayerId::Dugg) = resized(kLayer28, delta);
    cases.push_back({delta < 0 ? "DuggOneShorter" : "DuggOneLonger",
                     f,
                     false,
                     "Dugg.map does not match Surf.map size",
                     {"Surf.map", "Dugg.map"}});
  }
  {
    MemoryFolder f = allSix();
    slot(f, LayerId::Cror) = resized(kLayer28, 2);
    cases.push_back({"CrorWrongSize",
                     f,
                     false,
                     "Cror.map does not mach Surf.map size",
                     {"Surf.map", "Dugg.map", "Cror.map"}});
  }
  {
    MemoryFolder f = allSix();
    slot(f, LayerId::Cror).reset();
    slot(f, LayerId::High) = resized(kLayer28, -2);
    cases.push_back(
        {"CrorAbsentThenHighWrongSize",
         f,
         false,
         "Couldn't open Cror.map file!. It probably doesn't exist. Proceeding regardless...\n"
         "High.map does not match Surf.map size",
         {"Surf.map", "Dugg.map", "Cror.map", "High.map"}});
  }
  {
    MemoryFolder f = allSix();
    slot(f, LayerId::Erod) = resized(kLayer28, 1);
    cases.push_back({"ErodWrongSize",
                     f,
                     false,
                     "Erod.map does not match Surf.map size",
                     {"Surf.map", "Dugg.map", "Cror.map", "High.map", "Erod.map"}});
  }
  {
    MemoryFolder f = allSix();
    slot(f, LayerId::Fall) = resized(kLayer28, 1);
    cases.push_back(
        {"FallWrongSize", f, false, "Fall.map does not match Surf.map size", kAllNames});
  }
  {
    MemoryFolder f = allSix();
    slot(f, LayerId::Fall).reset();
    cases.push_back({"FallMissing", f, true,
                     "Couldn't open Fall.map file! We'll proceed without it...\n", kAllNames});
  }
  {
    MemoryFolder f;
    slot(f, LayerId::Surf) = kLayer28;
    slot(f, LayerId::Dugg) = kLayer28;
    cases.push_back(
        {"AllOptionalMissing", f, true,
         "Couldn't open Cror.map file!. It probably doesn't exist. Proceeding regardless...\n"
         "Couldn't open High.map file! We'll proceed without it...\n"
         "Couldn't open Erod.map file! We'll proceed without it...\n"
         "Couldn't open Fall.map file! We'll proceed without it...\n",
         kAllNames});
  }
  {
    // Only Surf.map's header counts; the others may say anything.
    MemoryFolder f = allSix();
    slot(f, LayerId::Dugg) = makeLayer(99, 7, {1, 2, 3, 4, 5, 6});
    cases.push_back({"OtherHeadersIgnored", f, true, "", kAllNames});
  }
  {
    MemoryFolder f;
    for (auto& layer : f) layer = Bytes(16, 0);
    cases.push_back({"HeaderOnlyLayers", f, true, "", kAllNames});
  }
  return cases;
}

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const LoadCase& c, std::ostream* os) {
  *os << c.name;
}

class LoadMapSetTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadMapSetTest, OutcomeMessagesAndOrder) {
  const LoadCase& c = GetParam();
  std::vector<std::string> opened;
  const LayerReader inner = memoryLayerReader(c.folder);
  const LayerReader recording = [&](const std::string& name, std::optional<std::int64_t> expected,
                                    MapLayer& layer) {
    opened.push_back(name);
    return inner(name, expected, layer);
  };
  MapSet set;
  ConsoleCapture console;
  EXPECT_EQ(loadMapSet(recording, console.trace, set), c.loaded);
  EXPECT_EQ(console.text(), c.console);
  EXPECT_EQ(opened, c.opened);
  if (!c.loaded) return;

  const auto& surf = *c.folder[0];
  EXPECT_EQ(set.commonSize, static_cast<std::int64_t>(surf.size()));
  for (std::size_t i = 0; i < kLayerCount; ++i) {
    const MapLayer& layer = set.layers[i];
    EXPECT_EQ(layer.fileName, kAllNames[i]);
    EXPECT_EQ(layer.present, c.folder[i].has_value()) << kAllNames[i];
    if (!layer.present) {
      EXPECT_EQ(layer.size, 0);
      continue;
    }
    ASSERT_EQ(layer.size, set.commonSize);
    EXPECT_TRUE(std::equal(c.folder[i]->begin(), c.folder[i]->end(), layer.bytes.get()));
  }
}

INSTANTIATE_TEST_SUITE_P(Table, LoadMapSetTest, ::testing::ValuesIn(loadCases()),
                         [](const auto& info) { return std::string(info.param.name); });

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
    const LayerReader reader = [&](const std::string& name, std::optional<std::int64_t> expected,
                                   MapLayer& layer) {
      return name == c.failing ? c.outcome : inner(name, expected, layer);
    };
    MapSet set;
    ConsoleCapture console;
    EXPECT_FALSE(loadMapSet(reader, console.trace, set));
    EXPECT_EQ(console.text(), c.message);
  }
}

}  // namespace
