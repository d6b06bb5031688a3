/*
 * Words a run's report for people, as one line, as facts beside a name, or as a list of cells to
 * look at. The small text functions each word one part and return an empty string when there is
 * nothing to say, and the callers test for that before adding a separator. runLine and factsText
 * share sizeText and countsText, so their numbers read the same.
 */
#include "run/run_line.h"

#include "text/counted.h"
#include "text/line_fit.h"

bool runConverted(const RunReport& run) {
  // A completed run is not enough: its file may still have been kept out, as by a read-only
  // destination.
  return run.end == RunEnd::Completed && run.levelFile == FileEnd::InPlace;
}

std::string withoutLineEnd(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

std::string cellCountWarning(const ConversionTotals& totals, const GridGeometry& geometry) {
  if (totals.cells == totals.headerCells) return {};
  return "Surf.map holds " + withSeparators(totals.cells) + " cells, its header says " +
         std::to_string(geometry.sourceWidth) + " x " + std::to_string(geometry.sourceHeight) +
         " = " + withSeparators(totals.headerCells);
}

std::string needsLookText(const NeedsLook& looks) {
  if (looks.cells == 0) return {};
  std::string text = counted(looks.cells, "cell needs", "cells need") + " a look (";
  const char* between = "";
  for (std::size_t k = 0; k < kLookKinds; ++k) {
    // `kinds` is indexed by the value of LookKind, hence the cast below.
    const std::int64_t count = looks.kinds[k];
    if (count == 0) continue;
    const LookWords words = lookWords(static_cast<LookKind>(k));
    text += between + counted(count, words.one, words.many);
    between = ", ";
  }
  return text + ")";
}

namespace {

// "40 x 40 cells on a grid of 48 x 48", `by` between each size's numbers.
std::string sizeText(const GridGeometry& g, const std::string& by) {
  return std::to_string(g.sourceWidth) + by + std::to_string(g.sourceHeight) +
         " cells on a grid of " + std::to_string(g.side) + by + std::to_string(g.side);
}

std::string countsText(const ConversionTotals& t) {
  return counted(t.crystals, "crystal", "crystals") + ", " + withSeparators(t.ore) + " ore, " +
         counted(t.landslideEntries, "landslide entry", "landslide entries") + ", " +
         counted(t.lavaSpreadEntries, "lava-spread entry", "lava-spread entries");
}

}  // namespace

std::string factsText(const RunReport& run) {
  // The escape \xa0 ends at the "x", which is no hexadecimal digit.
  return sizeText(run.geometry, "\xc2\xa0x\xc2\xa0") + "; " + countsText(run.totals);
}

std::string lookLines(const NeedsLook& looks, std::size_t most, std::size_t columns) {
  if (looks.cells == 0) return {};
  // The colon goes on before fitting, so that it counts towards the width.
  std::string lines = fitToColumns(needsLookText(looks) + ":", columns, "  ") + "\n";
  const std::vector<LookCell> listed = listedLooks(looks);
  const std::size_t shown = std::min(most, listed.size());
  // The line above counts cells, so the rest is counted in cells too, though
  // a cell of two kinds takes two lines.
  std::int64_t cellsShown = 0;
  for (std::size_t i = 0; i < shown; ++i) {
    const LookCell& cell = listed[i];
    // Compares with the previous line only, so it relies on listedLooks putting the kinds of one
    // cell next to each other.
    const bool sameCell =
        i > 0 && listed[i - 1].column == cell.column && listed[i - 1].row == cell.row;
    cellsShown += sameCell ? 0 : 1;
    lines += "  column " + std::to_string(cell.column) + ", row " + std::to_string(cell.row) +
             ": " + std::string(lookWords(cell.kind).one) + "\n";
  }
  // With 7 cells and 5 lines shown, two of them for one cell, cellsShown is 4 and 3 more are
  // reported.
  const std::int64_t more = looks.cells - cellsShown;
  if (more > 0) lines += "  and " + counted(more, "more cell", "more cells") + ".\n";
  return lines +
         fitToColumns(
             "To see them all on the map's page, drop this folder onto "
             "map2leveldata.exe, or onto map2leveldata.html in a browser.",
             columns, "") +
         "\n";
}

RunLineParts runLineParts(const RunReport& run) {
  const GridGeometry& g = run.geometry;
  const ConversionTotals& t = run.totals;
  RunLineParts parts;
  parts.size = "converted, " + sizeText(g, " x ");
  parts.counts = countsText(t);
  parts.looks = needsLookText(run.needsLook);
  if (const std::string warning = cellCountWarning(t, g); !warning.empty()) {
    parts.warning = "warning: " + warning;
  }
  return parts;
}

std::string runLine(const RunReport& run) {
  // Any other run has only its message to show; the parts below say "converted" whatever the run's
  // end.
  if (!runConverted(run)) return withoutLineEnd(run.message);
  const RunLineParts parts = runLineParts(run);
  std::string line = parts.size + ", " + parts.counts;
  if (!parts.looks.empty()) line += ", " + parts.looks;
  if (!parts.warning.empty()) line += "; " + parts.warning;
  return line;
}
