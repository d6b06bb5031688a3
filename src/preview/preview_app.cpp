#include "preview/preview_app.h"

#include <fstream>
#include <new>
#include <system_error>

#include "cli/options.h"
#include "files/new_file.h"
#include "level/level_file.h"
#include "level/level_format.h"
#include "platform/platform.h"
#include "preview/page_template.h"
#include "preview/page_writer.h"
#include "text/exit_word.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "Usage: leveldata-preview [LEVELFILE] [-o PAGE]\n"
    "Draws a level file as a web page that opens offline in any browser.\n"
    "  LEVELFILE  the level file to draw (default: leveldata.txt in this folder)\n"
    "  -o PAGE    where to write the page (default: LEVELFILE with .html in place of .txt)\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "On Windows, drop a level file onto leveldata-preview.exe to draw it.\n";

constexpr OptionSpec kOptions[] = {
    {"--help", "-h", ""},
    {"--version", "", ""},
    {"-o", "", "-o needs the name of the page to write"},
};

// Both name one file: the same name, a link to it, or another of its hard links.
bool sameFile(const fs::path& a, const fs::path& b) {
  std::error_code error;
  return fs::equivalent(a, b, error);
}

// The page may be at most 8 bytes for every byte of the level file, plus the
// page's own HTML, CSS and script and this much for its labels, legend and
// warnings.
constexpr std::uintmax_t kPageAllowance = std::uintmax_t{64} << 10;

std::string withoutPage(const std::string& why) {
  return why + " No page was written.\n";
}

}  // namespace

std::string pictureName(const fs::path& level) {
  std::string name = utf8Text(level.stem());
  if (level.filename() == kLevelFileName) {
    // Every map's file has that name; its folder's tells the maps apart.
    std::error_code error;
    const fs::path absolute = fs::absolute(level, error);
    const fs::path folder = (error ? level : absolute).lexically_normal().parent_path();
    if (!folder.filename().empty()) name = utf8Text(folder.filename());
  }
  return name + ".png";
}

fs::path defaultPagePath(const fs::path& level) {
  fs::path page = level;
  page.replace_extension(".html");
  return page;
}

bool readLevelForPreview(const fs::path& levelPath, LevelFile& level, std::string& message) {
  const std::string name = consoleText(levelPath);
  std::error_code error;
  std::ifstream in;
  if (!fs::is_directory(levelPath, error)) in.open(levelPath, std::ios::binary);
  if (!in.is_open()) {
    message = "Couldn't read " + name + ": there is no such file, or it cannot be opened.\n";
    return false;
  }
  LevelReadError readError;
  bool read = false;
  try {
    read = readLevelFile(in, level, readError);
  } catch (const std::bad_alloc&) {
    message = withoutPage(name + " is too large to read into this computer's memory.");
    return false;
  }
  if (!read) {
    message = withoutPage(describeReadError(name, readError));
    return false;
  }
  return true;
}

PagePreview previewLevelFile(const fs::path& levelPath, const fs::path& pagePath) {
  LevelFile level;
  PagePreview result;
  if (!readLevelForPreview(levelPath, level, result.message)) return result;
  return writePreviewFor(level, levelPath, pagePath);
}

PagePreview writePreviewFor(const LevelFile& level, const fs::path& levelPath,
                            const fs::path& pagePath) {
  const std::string name = consoleText(levelPath);
  PagePreview result;
  if (sameFile(pagePath, levelPath)) {
    result.message = "The page would take the place of " + name + "; name another with -o.\n";
    return result;
  }
  PreviewPage prepared;
  try {
    prepared = preparePreviewPage(level, {utf8Text(levelPath.filename()), pictureName(levelPath)});
  } catch (const std::bad_alloc&) {
    result.message =
        withoutPage("The page of " + name + " is too large to make in this computer's memory.");
    return result;
  }
  const std::uintmax_t bound = 8 * level.bytesRead + kPreviewPageTemplate.size() + kPageAllowance;
  if (prepared.bytes > bound) {
    result.message = withoutPage("The page of " + name + " would take " +
                                 std::to_string(prepared.bytes) + " bytes, more than the " +
                                 std::to_string(bound) + " that a file of its size may give.");
    return result;
  }
  NewFile file = openNewFileOnDisk(pagePath);
  if (file.stream == nullptr) {
    result.message = pageNotWritten(pagePath, {FileEnd::Failed, file.failure}) + "\n";
    return result;
  }
  bool written = false;
  try {
    written = writePreviewPage(level, prepared, *file.stream);
  } catch (const std::bad_alloc&) {
    file.finish(false);
    result.message =
        withoutPage("The page of " + name + " is too large to make in this computer's memory.");
    return result;
  }
  const FileOutcome outcome = file.finish(written);
  if (outcome.end != FileEnd::InPlace) {
    result.message = pageNotWritten(pagePath, outcome) + "\n";
    return result;
  }
  result.written = true;
  result.rows = rowCount(level.tiles);
  result.warnings = prepared.summary.warnings.size();
  result.message = "Wrote " + consoleText(pagePath) + " (" + std::to_string(result.rows) +
                   " rows of tiles, " + std::to_string(result.warnings) +
                   (result.warnings == 1 ? " warning" : " warnings") + ").\n";
  return result;
}

std::string pageNotWritten(const fs::path& page, const FileOutcome& outcome) {
  return "Couldn't write " + consoleText(page) + ": " +
         (outcome.end == FileEnd::KeptReadOnly
              ? std::string("it is marked read-only, so it was kept as it was")
              : describeFailure(outcome.failure)) +
         ".";
}

int runPreview(const std::vector<fs::path>& arguments, std::ostream& out, std::ostream& errors,
               std::istream& input) {
  CommandLine line;
  std::string error;
  int status = kPreviewWritten;
  if (!parseCommandLine(arguments, kOptions, line, error)) {
    errors << "leveldata-preview: " << error << "\n" << kUsage;
    status = kPreviewFailed;
  } else if (hasOption(line, "--help")) {
    out << kUsage;
  } else if (hasOption(line, "--version")) {
    out << "leveldata-preview " << programVersion() << "\n";
  } else if (line.operands.size() > 1) {
    errors << "leveldata-preview: one level file at a time, not " << consoleText(line.operands[1])
           << " as well\n"
           << kUsage;
    status = kPreviewFailed;
  } else {
    const fs::path level = line.operands.empty() ? fs::path(kLevelFileName) : line.operands[0];
    const fs::path page = optionValue(line, "-o").value_or(defaultPagePath(level));
    const PagePreview preview = previewLevelFile(level, page);
    (preview.written ? out : errors) << preview.message;
    status = preview.written ? kPreviewWritten : kPreviewFailed;
  }
  if (arguments.empty()) promptAndWait(out, input);
  return status;
}
