#include "input/map_layer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/scratch_folder.h"

namespace {

using namespace testing_support;

// loadLayer reads from the current folder, so each test runs inside a scratch one.
class LoadLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(scratch_.path);
  }
  void TearDown() override { std::filesystem::current_path(previous_); }

  ScratchFolder scratch_;
  std::filesystem::path previous_;
};

TEST_F(LoadLayerTest, LoadsTheWholeFileWithItsHeader) {
  const Bytes bytes = makeLayer(3, 2, {1, 2, 3, 4, 5, 0xffff});
  writeFile(scratch_ / "Surf.map", bytes);
  MapLayer layer;
  ASSERT_EQ(loadLayer("Surf.map", std::nullopt, layer), LayerOutcome::Loaded);
  EXPECT_TRUE(layer.present);
  EXPECT_EQ(layer.fileName, "Surf.map");
  ASSERT_EQ(layer.size, 28);
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), layer.bytes.get()));
}

TEST_F(LoadLayerTest, AnEmptyFileIsAPresentLayerOfSizeZero) {
  writeFile(scratch_ / "Dugg.map", std::string());
  MapLayer layer;
  ASSERT_EQ(loadLayer("Dugg.map", std::nullopt, layer), LayerOutcome::Loaded);
  EXPECT_TRUE(layer.present);
  EXPECT_EQ(layer.size, 0);
}

TEST_F(LoadLayerTest, MissingFilesAndFoldersAreNotOpened) {
  std::filesystem::create_directory(scratch_ / "Erod.map");
  for (const char* name : {"Cror.map", "Erod.map"}) {
    MapLayer layer;
    EXPECT_EQ(loadLayer(name, std::nullopt, layer), LayerOutcome::NotOpened) << name;
    EXPECT_FALSE(layer.present);
    EXPECT_EQ(layer.size, 0);
  }
}

TEST_F(LoadLayerTest, ComparesTheExpectedSizeBeforeReading) {
  writeFile(scratch_ / "High.map", makeLayer(3, 2, {1, 2, 3, 4, 5, 6}));
  MapLayer layer;
  EXPECT_EQ(loadLayer("High.map", 28, layer), LayerOutcome::Loaded);
  for (std::int64_t expected : {27, 29, 0}) {
    EXPECT_EQ(loadLayer("High.map", expected, layer), LayerOutcome::SizeDiffers) << expected;
    EXPECT_FALSE(layer.present);
  }
}

TEST_F(LoadLayerTest, SizesThatDifferAbove32BitsDiffer) {
  const std::uintmax_t size = (std::uintmax_t{1} << 32) + 28;
  if (!writeSparseFile(scratch_ / "Fall.map", size)) GTEST_SKIP() << "no sparse 4 GiB file here";
  MapLayer layer;
  EXPECT_EQ(loadLayer("Fall.map", 28, layer), LayerOutcome::SizeDiffers);
}

TEST_F(LoadLayerTest, ALayerTooBigForMemoryIsReportedNotRead) {
  std::ifstream overcommit("/proc/sys/vm/overcommit_memory");
  int mode = 0;
  if (overcommit >> mode && mode == 1) GTEST_SKIP() << "memory overcommit is unlimited here";
  const std::uintmax_t size = std::uintmax_t{2} << 40;  // 2 TiB
  if (!writeSparseFile(scratch_ / "Surf.map", size)) GTEST_SKIP() << "no sparse 2 TiB file here";
  MapLayer layer;
  EXPECT_EQ(loadLayer("Surf.map", std::nullopt, layer), LayerOutcome::TooLarge);
  EXPECT_FALSE(layer.present);
}

TEST(CellAt, ReadsZeroOutsideTheBufferAndForAbsentLayers) {
  const Bytes bytes = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 1, 9};
  const MapLayer layer = layerFromBytes("High.map", bytes);
  EXPECT_EQ(cellAt(layer, 16).low, 7);
  EXPECT_EQ(cellAt(layer, 16).high, 1);
  EXPECT_EQ(cellValue(cellAt(layer, 16)), 263);
  EXPECT_EQ(cellAt(layer, 18).low, 9);   // the half cell
  EXPECT_EQ(cellAt(layer, 18).high, 0);  // its missing byte
  EXPECT_EQ(cellAt(layer, 20).low, 0);
  EXPECT_EQ(cellAt(MapLayer{}, 16).low, 0);
}

}  // namespace
