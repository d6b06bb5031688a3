// What the WebAssembly module keeps between its host's calls: the layers
// set, the results to be read back, and the table of the blocks it handed
// out. Every call takes plain numbers and pointers into the module's memory
// and trusts none of them: a pointer must lie in a block that `allocate`
// handed out and that is not released, with its length inside it; a call
// that breaks that changes nothing and answers kBadCall.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/map_set.h"
#include "zip/zip_reader.h"
#include "zip/zip_writer.h"

// The host calls these by name; only a WebAssembly build can export them so.
#if defined(__wasm__)
#define MAP2LEVELDATA_EXPORT(name) extern "C" __attribute__((export_name(name)))
#define MAP2LEVELDATA_IMPORT(name) \
  extern "C" __attribute__((import_module("map2leveldata"), import_name(name)))
#else
#define MAP2LEVELDATA_EXPORT(name) extern "C"
#define MAP2LEVELDATA_IMPORT(name) extern "C"
#endif

// What a host reads back, by result_data and result_size.
constexpr std::size_t kMessage = 0;    // the message the run ended with, without a line end
constexpr std::size_t kLine = 1;       // "converted, 40 x 40 cells on a grid of 48 x 48, ..."
constexpr std::size_t kPageData = 2;   // the page's data (JSON), as the preview page holds it
constexpr std::size_t kPageCells = 3;  // the page's cells (base64), likewise
constexpr std::size_t kEntry = 4;      // the map's entry in a campaign's list, with its thumbnail
constexpr std::size_t kZip = 5;        // the zip made last
constexpr std::size_t kText = 6;       // what the last call that answers in text answered
constexpr std::size_t kNextStep = 7;   // what to do when the run did not convert, or empty
constexpr std::size_t kResults = 8;
constexpr std::array<std::string_view, kResults> kResultNames = {
    "message", "line", "pageData", "pageCells", "entry", "zip", "text", "nextStep"};

// Every call that checks what it is given answers so when it broke the rules.
constexpr int kBadCall = -1;
constexpr int kDone = 0;

struct Block {
  std::uintptr_t at = 0;  // 0: a free entry
  std::size_t size = 0;
};
// A host holds a few blocks at a time: a layer or a name on its way in.
constexpr std::size_t kMostBlocks = 256;

// A layer the host set: a block it wrote, now the module's; or one it
// measured past the bound and did not read, with no bytes.
struct HeldLayer {
  std::shared_ptr<std::uint8_t[]> bytes;
  std::int64_t size = 0;
};

// A zip being read: where its directory lies, its entries, and how many
// bytes its layers unpacked to so far.
struct ReadZip {
  ZipEnd end;
  std::vector<ZipEntry> entries;
  std::uint64_t unpacked = 0;
};

struct State {
  std::array<std::optional<HeldLayer>, kLayerCount> layers;
  std::array<std::string, kResults> results;
  // The blocks handed out and not yet released, in a table of their own:
  // recording one must need no memory, or a full memory could not say no.
  std::array<Block, kMostBlocks> blocks{};
  std::vector<ZipFile> zipFiles;
  bool zipOpen = false;  // between zip_begin and zip_finish, unless a bad call closed it
  // The zips being read, by the number zip_end gave: a drop of several
  // plans them all before it converts their maps. zip_forget forgets them.
  std::vector<ReadZip> readZips;
};

State& state();

// Whether `size` bytes at `bytes` lie in one live block; no bytes need none.
bool inBlock(const void* bytes, std::int32_t size);

// The text of `size` bytes at `bytes`, when they lie in one live block.
std::optional<std::string_view> textIn(const char* bytes, std::int32_t size);

// A block handed out, taken over as a layer's bytes: given back when no run holds it.
std::shared_ptr<std::uint8_t[]> takenOver(void* bytes);

// Whether a size the host measured, as a number, is past the most bytes a
// layer may have and still a size a JS number holds exactly.
bool isPastTheBound(double size);

// A count the host gives as a number: a whole one from 0 to 2^53.
bool isCount(double value);
