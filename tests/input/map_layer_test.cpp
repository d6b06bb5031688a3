/*
 * Runs loadLayerFile on real files, links, a FIFO and a socket, and checks the outcome together
 * with what is left in the MapLayer. These tests go through the fixture's loadLayer, which opens
 * the scratch folder anew on each call, so a file has to be written before the call. A refused
 * layer must not be left present, whatever the cause. The last test needs no disk: it builds a
 * layer from bytes and reads cells by byte offset.
 */
#include "files/layer_files.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/scratch_folder.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

// Each test reads layers from a scratch folder, held open.
class LoadLayerTest : public ::testing::Test {
 protected:
  LayerOutcome loadLayer(const char* name, std::optional<std::int64_t> expected, MapLayer& layer) {
    std::error_code error;
    const Folder folder = openFolder(scratch_.path, error);
    // EXPECT, because ASSERT can't be used in a function that returns a value. The failure is
    // recorded here, so the NotOpened returned below can't let a test pass that expects that
    // outcome.
    EXPECT_TRUE(folder) << error.message();
    return folder ? loadLayerFile(*folder, name, expected, layer) : LayerOutcome::NotOpened;
  }

  ScratchFolder scratch_;
};

TEST_F(LoadLayerTest, LoadsTheWholeFileWithItsHeader) {
  const Bytes bytes = makeLayer(3, 2, {1, 2, 3, 4, 5, 0xffff});
  writeFile(scratch_ / "Surf.map", bytes);
  MapLayer layer;
  ASSERT_EQ(loadLayer("Surf.map", std::nullopt, layer), LayerOutcome::Loaded);
  EXPECT_TRUE(layer.present);
  EXPECT_EQ(layer.fileName, "Surf.map");
  // 16 header bytes plus 6 cells of 2 bytes. ASSERT stops on a wrong size, because the next check
  // reads that many bytes from the buffer.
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

TEST_F(LoadLayerTest, AMissingFileIsNotOpenedAndAFolderIsNoFile) {
  std::filesystem::create_directory(scratch_ / "Erod.map");
  for (const auto& [name, outcome] : {std::pair{"Cror.map", LayerOutcome::NotOpened},
                                      std::pair{"Erod.map", LayerOutcome::NotAFile}}) {
    MapLayer layer;
    EXPECT_EQ(loadLayer(name, std::nullopt, layer), outcome) << name;
    EXPECT_FALSE(layer.present);
    EXPECT_EQ(layer.size, 0);
  }
}

// A FIFO, a socket, a device or a folder is no layer, and looking at one
// never blocks: each is no file; a link to nothing is no layer there.
TEST_F(LoadLayerTest, AnythingButARegularFileIsNotOpenedAndNeverWaitedFor) {
  // Nothing opens this FIFO for writing, so a plain blocking open for reading would hang the test.
  ASSERT_EQ(mkfifo((scratch_ / "Surf.map").c_str(), 0644), 0);
  // A link to a device counts as what it points to, and reading this one would never reach an end.
  fs::create_symlink("/dev/zero", scratch_ / "Dugg.map");
  fs::create_symlink(scratch_ / "nowhere", scratch_ / "Cror.map");
  fs::create_directory(scratch_ / "Erod.map");
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = (scratch_ / "High.map").string();
  // sun_path is a fixed array, so a long scratch path must stop here before the copy runs past it.
  // Strictly less leaves a zero byte of the cleared address as terminator.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
  // Binding is what creates the socket's entry in the folder.
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  for (const auto& [name, outcome] : {std::pair{"Surf.map", LayerOutcome::NotAFile},
                                      std::pair{"Dugg.map", LayerOutcome::NotAFile},
                                      std::pair{"Cror.map", LayerOutcome::NotOpened},
                                      std::pair{"High.map", LayerOutcome::NotAFile},
                                      std::pair{"Erod.map", LayerOutcome::NotAFile}}) {
    MapLayer layer;
    EXPECT_EQ(loadLayer(name, std::nullopt, layer), outcome) << name;
    EXPECT_FALSE(layer.present) << name;
  }
  close(sock);
}

TEST_F(LoadLayerTest, ALinkToALayerIsRead) {
  writeFile(scratch_ / "real.map", makeLayer(1, 1, {5}));
  fs::create_symlink("real.map", scratch_ / "Fall.map");
  MapLayer layer;
  ASSERT_EQ(loadLayer("Fall.map", std::nullopt, layer), LayerOutcome::Loaded);
  EXPECT_EQ(layer.size, 18);
}

TEST_F(LoadLayerTest, ComparesTheExpectedSizeBeforeReading) {
  writeFile(scratch_ / "High.map", makeLayer(3, 2, {1, 2, 3, 4, 5, 6}));
  // Shared by all the calls below, so each refused load must also clear what the first, successful
  // one left.
  MapLayer layer;
  EXPECT_EQ(loadLayer("High.map", 28, layer), LayerOutcome::Loaded);
  for (std::int64_t expected : {27, 29, 0}) {
    EXPECT_EQ(loadLayer("High.map", expected, layer), LayerOutcome::SizeDiffers) << expected;
    EXPECT_FALSE(layer.present);
  }
}

TEST_F(LoadLayerTest, SizesThatDifferAbove32BitsDiffer) {
  // Cut to 32 bits this size is 28, the very size expected below, so a narrowed comparison would
  // wrongly match.
  const std::uintmax_t size = (std::uintmax_t{1} << 32) + 28;
  if (!writeSparseFile(scratch_ / "Fall.map", size)) GTEST_SKIP() << "no sparse 4 GiB file here";
  MapLayer layer;
  EXPECT_EQ(loadLayer("Fall.map", 28, layer), LayerOutcome::SizeDiffers);
}

// A layer of 16 MiB is read; one byte more, or 2 TiB, is measured and not read.
TEST_F(LoadLayerTest, ALayerPastTheBoundIsMeasuredNotRead) {
  constexpr std::uintmax_t kBound = std::uintmax_t{16} << 20;
  for (const std::uintmax_t size : {kBound, kBound + 1, std::uintmax_t{2} << 40}) {
    if (!writeSparseFile(scratch_ / "Surf.map", size)) GTEST_SKIP() << "no sparse file here";
    MapLayer layer;
    const LayerOutcome outcome = loadLayer("Surf.map", std::nullopt, layer);
    EXPECT_EQ(outcome, size == kBound ? LayerOutcome::Loaded : LayerOutcome::PastTheBound) << size;
    EXPECT_EQ(layer.present, size == kBound) << size;
    // The size is reported even when nothing was read, so a size above zero does not mean that
    // bytes are there.
    EXPECT_EQ(static_cast<std::uintmax_t>(layer.size), size);
  }
}

TEST(CellAt, ReadsZeroOutsideTheBufferAndForAbsentLayers) {
  // A 16-byte header, one whole cell at offset 16 (7 + 1 * 256 = 263) and a lone byte at 18, 19
  // bytes in all. Offset 20 is therefore past the end.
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
