// A campaign that travels as a zip, made by the tools map makers use (Info-ZIP's
// zip, 7-Zip, Python's zipfile) or field by field as Windows Explorer, a Mac
// and damage leave one: the program converts each map it holds, says a line
// for every archive or entry it cannot read, and writes "<name>
// leveldata.zip" beside it, read back here with unzip. Each level file in it
// is the one the same program writes alone in a copy of the map's folder.
#include <cstdio>

#include "e2e/campaign_fixture.h"
#include "support/zip_builder.h"

namespace {

using namespace testing_support;
using namespace campaign_e2e;

// A shell command's standard output; empty when it fails.
std::string commandOutput(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char block[4096];
  for (std::size_t got; (got = std::fread(block, 1, sizeof block, pipe)) > 0;)
    out.append(block, got);
  return pclose(pipe) == 0 ? out : std::string();
}

std::string quoted(const fs::path& path) {
  return "'" + path.string() + "'";
}

// The zip's entries by name, each with its bytes.
std::map<std::string, std::string> zipContents(const fs::path& zip) {
  std::map<std::string, std::string> contents;
  std::istringstream names(commandOutput("unzip -Z1 " + quoted(zip)));
  for (std::string name; std::getline(names, name);) {
    contents[name] = commandOutput("unzip -p " + quoted(zip) + " '" + name + "'");
  }
  return contents;
}

// The three maps every shape of zip holds: Level2 before Level10, and Level10 fails.
const std::vector<std::pair<std::string, MemoryFolder>>& campaignMaps() {
  static const std::vector<std::pair<std::string, MemoryFolder>> maps = {
      {"Level1", workedExampleFolder()}, {"Level2", patternFolder()}, {"Level10", missingDugg()}};
  return maps;
}

// The lines of the three maps named from `prefix`, then the new zip's lines.
std::string campaignLines(const std::string& prefix, const std::string& ported) {
  return prefix + "Level1: " + kWorked + "\n" + prefix + "Level2: " + kPattern + "\n" + prefix +
         "Level10: Couldn't open Dugg.map file!" + kDuggStep + "\nWrote " + ported +
         "/levels.html (3 maps).\nWrote " + ported +
         ": 2 level files and 3 pages.\n2 maps converted, 1 failed; 2 maps have cells that need a "
         "look.\n";
}

struct ZipShape {
  const char* name;
  std::string command;  // run in the scratch folder, where src/Campaign holds the maps
  std::string zip;      // what it makes
  std::string prefix;   // each map's line starts with it
};

void PrintTo(const ZipShape& shape, std::ostream* out) {
  *out << shape.name;
}

class ZipCampaign : public EndToEnd, public ::testing::WithParamInterface<ZipShape> {
 protected:
  void SetUp() override {
    for (const auto& [folder, layers] : campaignMaps()) {
      fs::create_directories(scratch_ / "src" / "Campaign" / folder);
      writeFolder(scratch_ / "src" / "Campaign" / folder, layers);
    }
  }
  // What the same program writes alone in a copy of `layers`.
  std::string aloneLevel(const MemoryFolder& layers) const {
    ScratchFolder copy;
    writeFolder(copy.path, layers);
    runProgram(copy.path, "x\n");
    return readFile(copy / "leveldata.txt");
  }
};

const std::string kPython = "python3 -c \"import zipfile, os, sys; ";
// Python's zipfile, writing every file under src as it names it.
std::string pythonZip(const std::string& how, const std::string& zip) {
  return kPython + "z = zipfile.ZipFile(" + zip + ", 'w', " + how +
         "); [z.write(os.path.join(d, f), os.path.relpath(os.path.join(d, f), 'src')) for d, _, fs "
         "in os.walk('src') for f in fs]; z.close()\"";
}

const ZipShape kShapes[] = {
    {"InfoZip", "cd src && zip -qr ../Campaign.zip Campaign", "Campaign.zip",
     "Campaign.zip/Campaign/"},
    {"InfoZipZip64AndAComment",
     "cd src && echo 'our campaign' | zip -qrz -fz ../Campaign.zip Campaign", "Campaign.zip",
     "Campaign.zip/Campaign/"},
    {"SevenZip", "cd src && 7z a -tzip -bd ../Campaign.zip Campaign > /dev/null", "Campaign.zip",
     "Campaign.zip/Campaign/"},
    {"PythonStored", pythonZip("zipfile.ZIP_STORED", "'Campaign.zip'"), "Campaign.zip",
     "Campaign.zip/Campaign/"},
    {"PythonDeflated", pythonZip("zipfile.ZIP_DEFLATED", "'Campaign.zip'"), "Campaign.zip",
     "Campaign.zip/Campaign/"},
    // Written to a pipe, zipfile cannot seek back: its sizes follow each entry's bytes.
    {"PythonStreamedWithDataDescriptors",
     pythonZip("zipfile.ZIP_DEFLATED", "sys.stdout.buffer") + " | cat > Campaign.zip",
     "Campaign.zip", "Campaign.zip/Campaign/"},
    {"MapsAtTheTop", "cd src/Campaign && zip -qr ../../Top.zip .", "Top.zip", "Top.zip/"},
    // A self-extracting program's stub before the archive, its offsets not moved.
    {"AStubBefore",
     "cd src && zip -qr ../c.zip Campaign && cd .. && head -c 4096 /dev/urandom > Campaign.zip "
     "&& cat c.zip >> Campaign.zip",
     "Campaign.zip", "Campaign.zip/Campaign/"},
};

TEST_P(ZipCampaign, ConvertsEachMapItHoldsIntoANewZipBesideIt) {
  const ZipShape& shape = GetParam();
  ASSERT_EQ(std::system(("cd " + quoted(scratch_.path) + " && " + shape.command).c_str()), 0);
  const fs::path zip = scratch_ / shape.zip;
  const std::string before = readFile(zip);
  child_.arguments = {"--no-wait", shape.zip};
  const FinishedRun r = run("");
  const std::string stem = fs::path(shape.zip).stem().string();
  EXPECT_EQ(r.console, onConsole(campaignLines(shape.prefix, stem + " leveldata.zip")));
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(readFile(zip), before);
  const auto contents = zipContents(scratch_ / (stem + " leveldata.zip"));
  std::vector<std::string> names;
  for (const auto& [name, bytes] : contents) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"Level1/leveldata.html", "Level1/leveldata.txt",
                                             "Level2/leveldata.html", "Level2/leveldata.txt",
                                             "levels.html"}));
  EXPECT_EQ(contents.at("Level1/leveldata.txt"), aloneLevel(workedExampleFolder()));
  EXPECT_EQ(contents.at("Level2/leveldata.txt"), aloneLevel(patternFolder()));
  // Its cards link the pages as on disk, from the zip's top.
  EXPECT_NE(contents.at("levels.html").find("\"page\":\"Level2/leveldata.html\""),
            std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Tools, ZipCampaign, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<ZipShape>& param) {
                           return param.param.name;
                         });

}  // namespace

namespace {

// The layers of `layers` as entries under `folder` ("" for the top), deflated.
std::vector<BuiltEntry> layerEntries(const std::string& folder, const MemoryFolder& layers) {
  std::vector<BuiltEntry> entries;
  for (std::size_t id = 0; id < kLayerCount; ++id) {
    if (!layers[id]) continue;
    BuiltEntry e;
    e.name = (folder.empty() ? "" : folder + "/") + layerFileName(static_cast<LayerId>(id));
    e.bytes.assign(layers[id]->begin(), layers[id]->end());
    e.deflate = true;
    entries.push_back(e);
  }
  return entries;
}

BuiltEntry& entryNamed(std::vector<BuiltEntry>& entries, const std::string& name) {
  for (BuiltEntry& e : entries) {
    if (e.name == name) return e;
  }
  ADD_FAILURE() << "no entry " << name;
  return entries.front();
}

// A zip of the worked example in each of `folders`, each changed as `change` says.
BuiltZip workedIn(const std::vector<std::string>& folders,
                  void (*change)(std::vector<BuiltEntry>&) = nullptr) {
  BuiltZip zip;
  for (const std::string& folder : folders) {
    for (BuiltEntry& e : layerEntries(folder, workedExampleFolder())) zip.entries.push_back(e);
  }
  if (change) change(zip.entries);
  return zip;
}

// Fitted to 120 columns, broken after its comma.
const std::string kZipStep =
    "\n  What to do: pack the map's layers into a zip again with a plain zip tool (not "
    "encrypted),\n"
    "  or unpack the zip and drop the map's folder instead.";

struct ArchiveRow {
  const char* name;
  BuiltZip (*archive)();
  std::string console;
  std::vector<std::string> ported;  // the new zip's entries; none when it is not written
  int status = 1;
  bool onWine = true;
};

const ArchiveRow kArchives[] = {
    {"OneMapAtTheTop",
     [] { return workedIn({""}); },
     "Campaign.zip: " + kWorked +
         "\nWrote Campaign leveldata.zip: 1 level file and 1 page.\n1 map converted, 0 failed; 1 "
         "map has "
         "cells that need a look.\n",
     {"leveldata.html", "leveldata.txt"},
     0},
    // Windows Explorer: "\" between folders, names in code page 437 (0x82 is é)
    // with flag 11 clear, or in UTF-8 with it set.
    {"WindowsExplorerNames",
     [] {
       BuiltZip zip = workedIn({"C\\Caf\x82", "C\\Grotte \xc3\xbc"});
       // Made by MS-DOS, as Explorer says its entries are.
       for (BuiltEntry& e : zip.entries) {
         e.flags = e.name.find('\x82') != std::string::npos ? 0 : 0x0800;
         e.madeBy = 20;
       }
       return zip;
     },
     "Campaign.zip/C/Caf\xc3\xa9: " + kWorked + "\nCampaign.zip/C/Grotte \xc3\xbc: " + kWorked +
         "\nWrote Campaign leveldata.zip/levels.html (2 maps).\nWrote Campaign leveldata.zip: 2 "
         "level "
         "files and 3 pages.\n2 maps converted, 0 failed; 2 maps have cells that need a look.\n",
     {"Caf\xc3\xa9/leveldata.html", "Caf\xc3\xa9/leveldata.txt", "Grotte \xc3\xbc/leveldata.html",
      "Grotte \xc3\xbc/leveldata.txt", "levels.html"},
     0,
     false},
    // What a Mac's Finder adds is passed over without a word.
    {"MacFinderExtras",
     [] {
       BuiltZip zip = workedIn({"C/L1"});
       for (const char* extra : {"__MACOSX/C/L1/._Surf.map", "C/L1/._Surf.map", "C/.DS_Store"}) {
         BuiltEntry e;
         e.name = extra;
         e.bytes = "Mac";
         zip.entries.push_back(e);
       }
       return zip;
     },
     "Campaign.zip/C/L1: " + kWorked +
         "\nWrote Campaign leveldata.zip/levels.html (1 map).\nWrote Campaign leveldata.zip: 1 "
         "level file "
         "and 2 pages.\n1 map converted, 0 failed; 1 map has cells that need a look.\n",
     {"L1/leveldata.html", "L1/leveldata.txt", "levels.html"},
     0},
    {"MethodsNotReadAndEncryption",
     [] {
       return workedIn({"C/L1", "C/L2", "C/L3"}, [](std::vector<BuiltEntry>& entries) {
         entryNamed(entries, "C/L1/Surf.map").method = 14;
         entryNamed(entries, "C/L2/Dugg.map").flags |= 1;
       });
     },
     "Campaign.zip/C/L1: Surf.map is compressed in a way this tool cannot read (method 14), so it "
     "was not "
     "read" +
         kZipStep + "\nCampaign.zip/C/L2: Dugg.map is encrypted, so it was not read" + kZipStep +
         "\nCampaign.zip/C/L3: " + kWorked +
         "\nWrote Campaign leveldata.zip/levels.html (3 maps).\nWrote Campaign leveldata.zip: 1 "
         "level file "
         "and 2 pages.\n1 map converted, 2 failed; 1 map has cells that need a look.\n",
     {"L3/leveldata.html", "L3/leveldata.txt", "levels.html"}},
    {"DamagedEntriesAndNames",
     [] {
       BuiltZip zip = workedIn({"C/L1", "C/L2", "C/L3"}, [](std::vector<BuiltEntry>& entries) {
         entryNamed(entries, "C/L1/Dugg.map").crcBy = 1;
         entryNamed(entries, "C/L2/Surf.map").sizeBy = -1;
         entryNamed(entries, "C/L3/Dugg.map").offsetBy = -20;  // into C/L3/Surf.map's bytes
       });
       for (const char* name : {"../Surf.map", "C/L1/inner.zip"}) {
         BuiltEntry e;
         e.name = name;
         zip.entries.push_back(e);
       }
       return zip;
     },
     "Campaign.zip/../Surf.map: has a name that leads out of the zip's folder, so it was not read\n"
     "Campaign.zip/C/L1/inner.zip: a zip inside the zip is not opened\n"
     "Campaign.zip/C/L1: Dugg.map: its bytes in the zip do not match their CRC-32: the zip is "
     "damaged" +
         kZipStep +
         "\nCampaign.zip/C/L2: Surf.map: its bytes in the zip are not as many as its entry says: "
         "the zip is "
         "damaged" +
         kZipStep +
         "\nCampaign.zip/C/L3: Surf.map shares its bytes with another entry of the zip, as a zip "
         "bomb does, so "
         "it was not read" +
         kZipStep +
         "\nNo map of Campaign.zip converted, so Campaign leveldata.zip was not written.\n" +
         "0 maps converted, 3 failed.\n",
     {}},
};

void PrintTo(const ArchiveRow& row, std::ostream* out) {
  *out << row.name;
}

class ZipArchives : public EndToEnd, public ::testing::WithParamInterface<ArchiveRow> {};

TEST_P(ZipArchives, EachArchiveAndEntryWithItsLine) {
  const ArchiveRow& row = GetParam();
  if (programUnderTest().launched && !row.onWine) GTEST_SKIP() << "its names are checked natively";
  writeFile(scratch_ / "Campaign.zip", buildZip(row.archive()));
  child_.arguments = {"--no-wait", "Campaign.zip"};
  const FinishedRun r = run("");
  EXPECT_EQ(r.console, onConsole(row.console));
  EXPECT_EQ(r.exitStatus, row.status);
  const fs::path ported = scratch_ / "Campaign leveldata.zip";
  ASSERT_EQ(fs::exists(ported), !row.ported.empty());
  if (row.ported.empty()) return;
  std::vector<std::string> names;
  for (const auto& [name, bytes] : zipContents(ported)) names.push_back(name);
  EXPECT_EQ(names, row.ported);
}

INSTANTIATE_TEST_SUITE_P(Archives, ZipArchives, ::testing::ValuesIn(kArchives),
                         [](const ::testing::TestParamInfo<ArchiveRow>& param) {
                           return param.param.name;
                         });

}  // namespace

namespace {

class ZipBounds : public EndToEnd {
 protected:
  // The program on the zip `archive`, to its end, its peak memory in
  // `peakKiB`. A child's peak counts what it held before it became the
  // program, so the test holds little when it starts it.
  FinishedRun runOn(const std::string& archive, long& peakKiB) {
    writeFile(scratch_ / "Campaign.zip", archive);
    child_.arguments = {"--no-wait", "Campaign.zip"};
    RunningProgram program = startProgram(scratch_.path, child_);
    closeInput(program);
    FinishedRun r;
    r.exited = waitForExit(program);
    r.exitStatus = program.exitStatus;
    r.console = program.console;
    peakKiB = program.peakMemoryKiB;
    closeProgram(program);
    return r;
  }
};

// A bomb stops at its bound with a line, in the memory of a map, not of what it
// would unpack to: an entry that unpacks to 1 GiB of zeros where it says 36
// bytes, and one that says it holds 1 GiB.
TEST_F(ZipBounds, ABombStopsAtItsBoundInLittleMemory) {
  const auto bomb = [] {
    BuiltZip zip = workedIn({"C/L1", "C/L2"});
    BuiltEntry& past = entryNamed(zip.entries, "C/L1/Surf.map");
    const auto declared = static_cast<std::int64_t>(past.bytes.size());
    past.bytes.assign(std::size_t{1} << 30, '\0');
    past.sizeBy = declared - (std::int64_t{1} << 30);
    BuiltEntry& huge = entryNamed(zip.entries, "C/L2/Surf.map");
    huge.sizeBy = (std::int64_t{1} << 30) - static_cast<std::int64_t>(huge.bytes.size());
    return buildZip(zip);
  };
  long peakKiB = 0;
  const FinishedRun r = runOn(bomb(), peakKiB);
  EXPECT_EQ(
      r.console,
      onConsole(
          "Campaign.zip/C/L1: Surf.map: its bytes in the zip are not as many as its entry says: "
          "the zip is damaged" +
          kZipStep +
          "\nCampaign.zip/C/L2: Surf.map is 1.0 GiB, more than the 16 MiB a layer may have, so it "
          "was not read;\n  a map's layers are a few kilobytes each.\n  What to do: check that "
          "Surf.map really is the map's layer: export it again from the old editor.\n"
          "No map of Campaign.zip converted, so Campaign leveldata.zip was not written.\n"
          "0 maps converted, 2 failed.\n"));
  if (!kSanitized && !programUnderTest().launched) {
    EXPECT_LT(peakKiB, 64 * 1024);
  }
}

// A zip that is cut short, or no zip at all, is one line; a zip named like
// the new one that this tool did not make is kept, and one it made is
// replaced.
TEST_F(ZipBounds, TheZipGivenAndTheNewOneBesideIt) {
  const std::string whole = buildZip(workedIn({"C/L1"}));
  writeFile(scratch_ / "Cut.zip", whole.substr(0, whole.size() - 10));
  writeFile(scratch_ / "Mine.zip", whole);
  writeFile(scratch_ / "Mine leveldata.zip", std::string("my own zip"));
  writeFile(scratch_ / "Again.zip", whole);
  child_.arguments = {"--no-wait", "Cut.zip", "Mine.zip", "Again.zip"};
  run("");
  const std::string first = readFile(scratch_ / "Again leveldata.zip");
  const FinishedRun r = run("");
  const std::string map = "/C/L1: " + kWorked + "\nWrote ";
  EXPECT_EQ(
      r.console,
      onConsole(
          "Cut.zip: this zip cannot be read: it is no zip archive, or its end is cut off\n"
          "Mine.zip" +
          map +
          "Mine leveldata.zip/levels.html (1 map).\n"
          "Mine leveldata.zip was not made by map2leveldata, so it was kept as it was; the new one "
          "was not written: move or rename it, then run again.\n"
          "Again.zip" +
          map +
          "Again leveldata.zip/levels.html (1 map).\n"
          "Wrote Again leveldata.zip: 1 level file and 2 pages.\n"
          "1 map converted, 1 failed; 1 map has cells that need a look; 2 zips failed.\n"));
  EXPECT_EQ(readFile(scratch_ / "Mine leveldata.zip"), "my own zip");
  EXPECT_EQ(zipContents(scratch_ / "Again leveldata.zip").size(), 3u);
  EXPECT_EQ(first.size(), readFile(scratch_ / "Again leveldata.zip").size());
}

// Info-ZIP's -y keeps a link as a link: never read for a layer.
TEST_F(ZipBounds, ALinkInTheZipIsNoLayer) {
  fs::create_directories(scratch_ / "src" / "C" / "L1");
  writeFolder(scratch_ / "src" / "C" / "L1", workedExampleFolder());
  fs::rename(scratch_ / "src" / "C" / "L1" / "Surf.map", scratch_ / "src" / "real.map");
  fs::create_symlink("../../real.map", scratch_ / "src" / "C" / "L1" / "Surf.map");
  ASSERT_EQ(
      std::system(("cd " + quoted(scratch_ / "src") + " && zip -qry ../Campaign.zip C").c_str()),
      0);
  child_.arguments = {"--no-wait", "Campaign.zip"};
  const FinishedRun r = run("");
  EXPECT_EQ(
      r.console,
      onConsole("Campaign.zip/C/L1: Surf.map is a link, not a file, so it was not read" + kZipStep +
                "\nNo map of Campaign.zip converted, so Campaign leveldata.zip was not "
                "written.\n0 maps converted, 1 failed.\n"));
}

}  // namespace

namespace {

// A FIFO named like a zip is never opened to wait on, and a folder so named
// is a folder.
TEST_F(ZipBounds, AFifoOrAFolderNamedLikeAZip) {
  if (programUnderTest().launched) GTEST_SKIP() << "Wine shows no FIFO";
  ASSERT_EQ(mkfifo((scratch_ / "Pipe.zip").c_str(), 0644), 0);
  fs::create_directory(scratch_ / "Folder.zip");
  child_.arguments = {"--no-wait", "Pipe.zip", "Folder.zip"};
  const FinishedRun r = run("");
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.console,
            "Pipe.zip: this zip cannot be read: it is no file, but a folder, a FIFO, a device or "
            "the like\n"
            "Folder.zip: no map here: it holds no Surf.map, and no folder in it does\n"
            "0 maps converted, 0 failed; 1 folder holds no map; 1 zip failed.\n");
}

}  // namespace

namespace {

// Info-ZIP on Linux writes a UTF-8 name as it is, without flag 11: the
// map's line, its folder in the new zip and its level file keep the name.
TEST_F(ZipBounds, InfoZipsUtf8NamesWithoutTheirFlag) {
  if (programUnderTest().launched) GTEST_SKIP() << "its names are checked natively";
  const fs::path map = scratch_ / "src" / "Camp" / "Niv\xc3\xa9";
  fs::create_directories(map);
  writeFolder(map, workedExampleFolder());
  ASSERT_EQ(
      std::system(("cd " + quoted(scratch_ / "src") + " && zip -qr ../Grotte.zip Camp").c_str()),
      0);
  child_.arguments = {"--no-wait", "Grotte.zip"};
  const FinishedRun r = run("");
  EXPECT_EQ(r.console,
            "Grotte.zip/Camp/Niv\xc3\xa9: " + kWorked +
                "\nWrote Grotte leveldata.zip/levels.html (1 map).\nWrote Grotte leveldata.zip: 1 "
                "level file and 2 pages.\n1 map converted, 0 failed; 1 map has cells that need a "
                "look.\n");
  const auto contents = zipContents(scratch_ / "Grotte leveldata.zip");
  ASSERT_EQ(contents.count("Niv\xc3\xa9/leveldata.txt"), 1u);
}

}  // namespace
