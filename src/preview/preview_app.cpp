/*
 * Turns a parsed command line into usage text, a version line, a complaint, or one level file
 * drawn into one page. runPreview works out the two paths and does the console output and the
 * waiting; previewLevelFile reads and writes through the PreviewFiles functions and returns a
 * PageReport, whose written flag picks the stream, the window title and the exit status.
 * diskPreviewFiles supplies the functions that reach the disk, so the other two name no file
 * system call themselves.
 */
#include "preview/preview_app.h"

#include <memory>
#include <system_error>

#include "cli/options.h"
#include "files/file_input.h"
#include "files/new_file.h"
#include "files/page_names.h"
#include "level/level_format.h"
#include "platform/platform.h"
#include "run/run_line.h"
#include "text/exit_word.h"
#include "text/line_fit.h"
#include "text/stream_bytes.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "Usage: leveldata-preview [LEVELFILE] [-o PAGE]\n"
    "Draws a level file as a web page that opens offline in any browser.\n"
    "  LEVELFILE  the level file to draw (default: leveldata.txt in this folder)\n"
    "  -o PAGE    where to write the page (default: LEVELFILE with .html for .txt)\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "On Windows, drop a level file onto leveldata-preview.exe to draw it.\n";

constexpr OptionSpec kOptions[] = {
    {"--help", "-h", ""},
    {"--version", "", ""},
    {"-o", "", "-o needs the name of the page to write"},
};

}  // namespace

PreviewFiles diskPreviewFiles() {
  PreviewFiles files;
  files.openLevel = [](const fs::path& level) -> std::shared_ptr<std::istream> {
    std::error_code error;
    // The folder is opened first, then the file by its bare name inside it. A path that ends in a
    // slash has an empty filename and gives nullptr, as a folder that won't open does. The error
    // code goes no further, which is why the message for nullptr names more than one cause.
    const Folder folder = openFolder(level.parent_path(), error);
    if (!folder || level.filename().empty()) return nullptr;
    return openFileInput(*folder, level.filename(), InputKinds::AnyButAFolder, error);
  };
  files.openPage = [](const fs::path& page) {
    return openNewFileOnDisk(page, ReplaceRule::OnlyAPage);
  };
  files.sameFile = [](const fs::path& a, const fs::path& b) {
    std::error_code error;
    // With an error code, equivalent returns false instead of throwing, so a page that does not
    // exist yet counts as a different file and may be written.
    return fs::equivalent(a, b, error);
  };
  return files;
}

PageReport previewLevelFile(const fs::path& levelPath, const fs::path& pagePath,
                            const PreviewFiles& files) {
  const PageShown shown{consoleText(levelPath), consoleText(pagePath)};
  PageReport report;
  const std::shared_ptr<std::istream> in = files.openLevel(levelPath);
  if (!in) {
    report.message =
        "Couldn't read " + shown.level + ": there is no such file, or it cannot be opened.\n";
    return report;
  }
  LevelFile level;
  if (!readLevelForPage(streamSource(*in), shown.level, level, report.message)) return report;
  // This must come before the page is opened: a page put in place over its own level file would
  // destroy the level it was drawn from.
  if (files.sameFile(pagePath, levelPath)) {
    report.message =
        "The page would take the place of " + shown.level + "; name another with -o.\n";
    return report;
  }
  const NeedsLook looks = outsideLooks(level);
  // The page opener is passed as a function, so no page is begun for a level that failed one of
  // the checks above.
  return writeLevelPage(level, pageNamesFor(levelPath), shown,
                        [&] { return files.openPage(pagePath); }, {&looks, 0, false});
}

int runPreview(const std::vector<fs::path>& arguments, std::ostream& out, std::ostream& errors,
               std::istream& input, const ConsoleSetting& setting, const PreviewFiles& files) {
  CommandLine line;
  std::string error;
  int status = kPreviewWritten;
  // The order of these tests sets what wins: a bad command line beats everything, then --help
  // beats --version, and both beat the complaint about a second level file.
  if (!parseCommandLine(arguments, kOptions, line, error)) {
    errors << "leveldata-preview: " << error << "\n" << kUsage;
    status = kPreviewBadUsage;
  } else if (hasOption(line, "--help")) {
    out << kUsage;
  } else if (hasOption(line, "--version")) {
    out << "leveldata-preview " << programVersion() << "\n";
  } else if (line.operands.size() > 1) {
    errors << "leveldata-preview: one level file at a time, not " << consoleText(line.operands[1])
           << " as well\n"
           << kUsage;
    status = kPreviewBadUsage;
  } else {
    const fs::path level = line.operands.empty() ? fs::path(kLevelFileName) : line.operands[0];
    const fs::path page = optionValue(line, "-o").value_or(defaultPagePath(level));
    const PageReport preview = previewLevelFile(level, page, files);
    // A drop gives a whole path: the line that says where the page went goes
    // on, indented, where a window would wrap it.
    if (preview.written) {
      out << fitToColumns(withoutLineEnd(preview.message), kConsoleColumns, "  ") << "\n";
    } else {
      errors << preview.message;
    }
    status = preview.written ? kPreviewWritten : kPreviewFailed;
  }
  // Flushed before any wait below, so that a window held open already shows why the run failed.
  errors.flush();
  // A drop's window says in its title how it went, and a page written reads as done.
  if (setting.ownWindow) {
    setConsoleTitle(status == kPreviewWritten ? "leveldata-preview \xe2\x80\x94 page written"
                                              : "leveldata-preview \xe2\x80\x94 no page written");
  }
  // No argument asks for a word, unless the console was closed from the start; that case falls
  // through to windowEnd, as a run with arguments does. The false tells windowEnd that no prompt
  // has been shown.
  if (arguments.empty() && !setting.closedAtStart) {
    promptAndWait(out, input);
  } else if (windowEnd(setting, false) == WindowEnd::WaitForEnter) {
    if (status == kPreviewWritten) {
      waitForEnterAfterSuccess(out, input);
    } else {
      waitForEnter(out, input, true);
    }
  }
  return status;
}
