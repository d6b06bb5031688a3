// One run in one line, as a campaign prints it for each map and the page
// that converts in the browser shows it: "converted, 40 x 40 cells on a
// grid of 48 x 48, 146 crystals, 41 ore, 72 landslide entries, 78
// lava-spread entries", with a warning when the layers hold another number
// of cells than the header says; or the message the run ended with.
#pragma once

#include <string>

#include "convert/needs_look.h"
#include "run/conversion_driver.h"

// Whether the run converted the map and its level file took its place.
bool runConverted(const RunReport& run);

std::string runLine(const RunReport& run);

// A converted run's line in its parts, which it joins with ", " and, before
// the warning, "; ": "converted, 40 x 40 cells on a grid of 48 x 48"; the
// counts; the cells that need a look, or empty; "warning: ...", or empty.
struct RunLineParts {
  std::string size;
  std::string counts;
  std::string looks;
  std::string warning;
};
RunLineParts runLineParts(const RunReport& run);

// A converted map's sizes and counts as a list of maps shows them beside its
// name: "40 x 40 cells on a grid of 48 x 48; 146 crystals, 41 ore, ...",
// each size kept on one line by no-break spaces around its "x".
std::string factsText(const RunReport& run);

// "Surf.map holds 2,500 cells, its header says 40 x 40 = 1,600", or empty.
std::string cellCountWarning(const ConversionTotals& totals, const GridGeometry& geometry);

// "7 cells need a look (3 unknown tiles, 2 resource codes, 2 edge marks)",
// or empty when none does.
std::string needsLookText(const NeedsLook& looks);

// A converted map's cells that need a look as a window of the program's own
// shows them before its prompt: the count of each kind, the first `most`
// listed by column and row with their kind, and where to see them all;
// nothing when no cell needs a look. Each line fits `columns`, and ends
// with a line end.
std::string lookLines(const NeedsLook& looks, std::size_t most, std::size_t columns);

// The text without the line ends at its end.
std::string withoutLineEnd(std::string text);
