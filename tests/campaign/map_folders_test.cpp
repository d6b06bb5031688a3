// Which folders of a campaign are maps, and the folder a run writes: the
// listing and the converting are one decision, held open.
#include "campaign/map_folders.h"

#include <gtest/gtest.h>

#include "campaign/campaign_run.h"

#include "kit/map_builder.h"
#include "kit/worked_example.h"
#include "support/scratch_folder.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

// Listing and converting are one decision: a map folder that becomes a
// link after the listing is refused at its turn, and nothing is written
// through the link.
TEST(MapFolders, AFolderSwappedForALinkAfterTheListingIsRefused) {
  ScratchFolder scratch;
  for (const char* folder : {"C/Level1", "elsewhere"}) {
    fs::create_directories(scratch / folder);
    writeFolder(scratch / folder, workedExampleFolder());
  }
  const FolderContents contents = folderContents(scratch / "C");
  ASSERT_EQ(contents.kind, FolderKind::Campaign);
  ASSERT_EQ(contents.entries.size(), 1u);
  fs::rename(scratch / "C" / "Level1", scratch / "moved");
  fs::create_directory_symlink(scratch / "elsewhere", scratch / "C" / "Level1");
  std::string reason;
  EXPECT_EQ(openMapFolder(contents.folder, contents.entries[0], reason), nullptr);
  EXPECT_EQ(reason,
            "it is no longer the folder that was listed (it became a link or a file), so it was "
            "passed over");
  EXPECT_FALSE(fs::exists(scratch / "elsewhere" / "leveldata.txt"));
}

// A folder held open is the folder written, though its path now leads
// elsewhere: a run never follows a rename of its map folder out of it.
TEST(MapFolders, TheFolderHeldOpenIsTheOneWrittenThoughItsPathMoves) {
  ScratchFolder scratch;
  fs::create_directories(scratch / "Map");
  writeFolder(scratch / "Map", workedExampleFolder());
  std::error_code error;
  const Folder folder = openFolder(scratch / "Map", error);
  ASSERT_TRUE(folder);
  fs::rename(scratch / "Map", scratch / "Moved");
  fs::create_directories(scratch / "Map");
  const MapSource source = diskMap(folder, scratch / "Map");
  std::ostringstream console;
  const MapRun map = runMap(source, CampaignOptions{}, console);
  EXPECT_TRUE(map.converted);
  EXPECT_TRUE(fs::exists(scratch / "Moved" / "leveldata.txt"));
  EXPECT_FALSE(fs::exists(scratch / "Map" / "leveldata.txt"));
}

}  // namespace
