/*
 * Reads a level and writes its page, turning each failure into a one-line message. writeLevelPage
 * first prepares the page, which gives its size in bytes, and refuses one out of proportion to the
 * level file before it opens any output. Only then does it write to the opener's sink and finish
 * the file. The report says written only when the outcome is InPlace; otherwise rows and warnings
 * stay 0.
 */
#include "page/level_page.h"

#include "page/page_mark.h"
#include "page/page_template.h"
#include "text/counted.h"

namespace {

// The page may be at most 8 bytes for every byte of the level file, plus the
// page's own HTML, CSS and script and this much for its labels, legend and
// warnings.
constexpr std::uintmax_t kPageAllowance = std::uintmax_t{64} << 10;

// Adds the line end as well, so callers must not; pageNotWritten gives none, and writeLevelPage
// appends it there.
std::string withoutPage(const std::string& why) {
  return why + " No page was written.\n";
}

std::string tooLarge(const PageShown& shown) {
  return withoutPage("The page of " + shown.level +
                     " is too large to make in this computer's memory.");
}

}  // namespace

bool readLevelForPage(ByteSource in, const std::string& shown, LevelFile& level,
                      std::string& message) {
  LevelReadError readError;
  if (!readLevelFile(in, level, readError)) {
    message = withoutPage(describeReadError(shown, readError));
    return false;
  }
  return true;
}

PageReport writeLevelPage(const LevelFile& level, const PageNames& names, const PageShown& shown,
                          const NewFileOpener& openPage, const PageLooks& looks) {
  PageReport report;
  const PreviewPage prepared = preparePreviewPage(level, names, looks);
  // A level of 1,000,000 bytes allows 8,000,000 bytes, the template's size and 65,536 more; a page
  // of exactly that size still passes.
  const std::uintmax_t bound = 8 * level.bytesRead + kPreviewPageTemplate.size() + kPageAllowance;
  if (prepared.bytes > bound) {
    report.message = withoutPage("The page of " + shown.level + " would take " +
                                 std::to_string(prepared.bytes) + " bytes, more than the " +
                                 std::to_string(bound) + " that a file of its size may give.");
    return report;
  }
  NewFile file = openPage();
  if (!sinkGiven(file.sink)) {
    report.message = pageNotWritten(shown.page, {FileEnd::Failed, file.failure}) + "\n";
    return report;
  }
  const PageWrite written = writePreviewPage(level, prepared, file.sink);
  if (written == PageWrite::OutOfMemory) {
    // The opened file is finished on this path too, with false because the page is incomplete; the
    // memory message is reported whatever the outcome.
    file.finish(false);
    report.message = tooLarge(shown);
    return report;
  }
  const FileOutcome outcome = file.finish(written == PageWrite::Written);
  if (outcome.end != FileEnd::InPlace) {
    report.message = pageNotWritten(shown.page, outcome) + "\n";
    return report;
  }
  report.written = true;
  report.rows = rowCount(level.tiles);
  report.warnings = prepared.summary.warnings.size();
  report.message =
      "Wrote " + shown.page + " (" + std::to_string(report.rows) + " rows of tiles, " +
      std::to_string(report.warnings) + " " +
      std::string(plural(static_cast<std::int64_t>(report.warnings), "warning", "warnings")) +
      ").\n";
  return report;
}

std::string pageNotWritten(const std::string& page, const FileOutcome& outcome) {
  std::string why;
  switch (outcome.end) {
    case FileEnd::KeptReadOnly: why = "it is marked read-only, so it was kept as it was"; break;
    case FileEnd::KeptNotTheTools:
      why = "it is no page of this tool's (it does not open with the tool's mark, " +
            std::string(kPageMark) + "), so it was kept as it was";
      break;
    // Only this case takes its reason from the outcome. Callers rule out InPlace beforehand, as it
    // would end up here too.
    default: why = outcome.failure; break;
  }
  return "Couldn't write " + page + ": " + why + ".";
}
