// The cells where the conversion could not carry the old map over faithfully
// and fell back to a default or a guess: each noted by the section that
// decided it, at the moment it decides, so that the count cannot drift from
// what was written. Counted exactly whatever the map; the cells themselves
// are listed up to a cap, so that what a page shows of them stays small.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

enum class LookKind : std::uint8_t {
  Tile,        // a Surf value that names no tile: became ground
  Dugg,        // ground or dirt with a Dugg value none of its rules name: became ground
  Slug,        // lava or water with a slug-hole Dugg value: became plain lava or water
  Wall,        // lava or water with Dugg 0, a wall: became plain lava or water
  Erosion,     // open or hidden ground or dirt with an Erod byte no rule names: no erosion
  Resource,    // a Cror code no rule names: no crystals and no ore
  Crystals25,  // a Cror code named 25 crystals, counted as 11
  Outside,     // a landslide or lava-spread mark whose list names a cell off the map
};
constexpr std::size_t kLookKinds = 8;
static_assert(kLookKinds <= 8, "a cell keeps its kinds in one byte");

// The kinds' names, as the pages' data and tests give them.
std::string_view lookKindName(LookKind kind);

// How a kind reads: in a run's line, a count and `one` or `many` ("3 unknown
// tiles"); on a page, `said`, what the cell is and what the port did with it.
struct LookWords {
  std::string_view one;
  std::string_view many;
  std::string_view said;
  std::string_view fix;  // how to fix it, the guide's own sentence
};
LookWords lookWords(LookKind kind);

// How many cells are listed, the first in reading order (row, then column),
// each with all its kinds; the counts go on past it.
constexpr std::size_t kMostLookCellsListed = 500;

struct LookCell {
  std::int64_t column = 0;  // from 0 at the left, as the pointer readout gives it
  std::int64_t row = 0;     // from 0 at the top
  LookKind kind = LookKind::Tile;
};

// A cell kept for the list: its index, column and row.
struct ListedCell {
  std::size_t index = 0;
  std::int64_t column = 0;
  std::int64_t row = 0;
};

struct NeedsLook {
  std::array<std::int64_t, kLookKinds> kinds{};  // cells of each kind
  std::int64_t cells = 0;                        // distinct cells, whatever their kinds
  std::vector<ListedCell> first;   // the first cells in reading order, by index, at most the list's
  std::vector<std::uint8_t> seen;  // by cell index, a bit for each kind noted
};

// The cells listed, in reading order, each with its kinds in their order.
std::vector<LookCell> listedLooks(const NeedsLook& looks);

// Keeps the cell at `index`, just seen for the first time, among the first
// in reading order, when it is one of them.
void keepListed(NeedsLook& looks, std::size_t index, std::int64_t column, std::int64_t row);

// Whether the cell at `index`, just seen for the first time, is one the
// list keeps: while it has room, or before its last.
inline bool listKeeps(const NeedsLook& looks, std::size_t index) {
  return looks.first.size() < kMostLookCellsListed || index < looks.first.back().index;
}

// Marks `kind` on the cell at `index` from 0; false when it was marked
// already. Inline, with noteLook: the sections note cells in their loops, up
// to every cell of a crafted map, where a call a cell is a cost the node
// runner feels (bench/RESULTS.md).
inline bool markLook(NeedsLook& looks, std::size_t index, LookKind kind) {
  if (index >= looks.seen.size()) looks.seen.resize(index + 1);
  const auto bit = static_cast<std::uint8_t>(1U << static_cast<unsigned>(kind));
  std::uint8_t& kinds = looks.seen[index];
  if ((kinds & bit) != 0) return false;
  if (kinds == 0) ++looks.cells;  // a cell seen the first time: see newlySeen
  kinds = static_cast<std::uint8_t>(kinds | bit);
  ++looks.kinds[static_cast<std::size_t>(kind)];
  return true;
}

// Whether the cell at `index`, just marked for `kind`, had no other mark.
inline bool newlySeen(const NeedsLook& looks, std::size_t index, LookKind kind) {
  return looks.seen[index] == static_cast<std::uint8_t>(1U << static_cast<unsigned>(kind));
}

// Lists the cell numbered `cellNumber`, just seen, at its column and row:
// worked out only for the few cells listed.
void listLook(NeedsLook& looks, std::int64_t cellNumber, std::int32_t sourceWidth);

// Notes that the cell numbered `cellNumber` in the walk (from 1) needs a look
// for `kind`; rows are `sourceWidth` cells long. A cell counts once for a
// kind, however often it is noted for it: a cell with a landslide and a lava
// spread past the edge is one edge mark.
inline void noteLook(NeedsLook& looks, std::int64_t cellNumber, std::int32_t sourceWidth,
                     LookKind kind) {
  const auto index = static_cast<std::size_t>(cellNumber - 1);
  if (markLook(looks, index, kind) && newlySeen(looks, index, kind) && listKeeps(looks, index)) {
    listLook(looks, cellNumber, sourceWidth);
  }
}

// The same for the cell at `index` from 0, at `column` and `row`, where the
// rows need not be of one length.
void noteLookAt(NeedsLook& looks, std::size_t index, std::int64_t column, std::int64_t row,
                LookKind kind);
