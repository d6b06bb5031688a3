/*
 * Turns one run's report and the caller's verdict on it into a list entry, with its texts worded
 * by the run_line functions.
 */
#include "run/run_entry.h"

#include "run/run_line.h"

IndexEntry indexEntryOf(const std::string& name, const RunReport& run, bool converted,
                        const std::string& nextStep) {
  IndexEntry entry;
  entry.name = name;
  entry.status = converted ? IndexStatus::Converted : IndexStatus::Failed;
  entry.message = converted ? "" : withoutLineEnd(run.message);
  entry.nextStep = nextStep;
  // Goes by the run's end, not `converted`: a completed run whose file was kept out still warns.
  if (run.end == RunEnd::Completed) entry.warning = cellCountWarning(run.totals, run.geometry);
  if (converted) entry.facts = factsText(run);
  entry.geometry = run.geometry;
  entry.totals = run.totals;
  entry.looks = run.needsLook.cells;
  entry.looksText = needsLookText(run.needsLook);
  return entry;
}
