#include "preview/preview_app.h"

#include <memory>
#include <system_error>

#include "cli/options.h"
#include "files/file_input.h"
#include "files/new_file.h"
#include "level/level_format.h"
#include "platform/platform.h"
#include "text/exit_word.h"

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

// Both name one file: the same name, a link to it, or another of its hard links.
bool sameFile(const fs::path& a, const fs::path& b) {
  std::error_code error;
  return fs::equivalent(a, b, error);
}

// The level file the user named, opened in its folder.
std::shared_ptr<std::istream> openLevelFile(const fs::path& level) {
  std::error_code error;
  const Folder folder = openFolder(level.parent_path(), error);
  if (!folder || level.filename().empty()) return nullptr;
  return openFileInput(*folder, level.filename(), InputKinds::AnyButAFolder, error);
}

}  // namespace

namespace {

// The folder of a leveldata.txt, which tells the maps apart, since every
// map's file has that name; empty for a file of another name.
std::string mapFolderOf(const fs::path& level) {
  if (level.filename() != kLevelFileName) return {};
  std::error_code error;
  const fs::path absolute = fs::absolute(level, error);
  const fs::path folder = (error ? level : absolute).lexically_normal().parent_path();
  return utf8Text(folder.filename());
}

}  // namespace

std::string pictureName(const fs::path& level) {
  const std::string folder = mapFolderOf(level);
  return (folder.empty() ? utf8Text(level.stem()) : folder) + ".png";
}

std::string pageHeading(const fs::path& level) {
  const std::string folder = mapFolderOf(level);
  const std::string file = utf8Text(level.filename());
  return folder.empty() ? file : folder + " \xe2\x80\x94 " + file;  // an em dash
}

fs::path defaultPagePath(const fs::path& level) {
  fs::path page = level;
  page.replace_extension(".html");
  return page;
}

PageNames pageNamesFor(const fs::path& level) {
  return {utf8Text(level.filename()), pictureName(level), pageHeading(level)};
}

PageReport previewLevelFile(const fs::path& levelPath, const fs::path& pagePath) {
  const PageShown shown{consoleText(levelPath), consoleText(pagePath)};
  PageReport report;
  const std::shared_ptr<std::istream> in = openLevelFile(levelPath);
  if (!in) {
    report.message =
        "Couldn't read " + shown.level + ": there is no such file, or it cannot be opened.\n";
    return report;
  }
  LevelFile level;
  if (!readLevelForPage(*in, shown.level, level, report.message)) return report;
  if (sameFile(pagePath, levelPath)) {
    report.message =
        "The page would take the place of " + shown.level + "; name another with -o.\n";
    return report;
  }
  return writeLevelPage(level, pageNamesFor(levelPath), shown,
                        [&] { return openNewFileOnDisk(pagePath, ReplaceRule::OnlyAPage); });
}

int runPreview(const std::vector<fs::path>& arguments, std::ostream& out, std::ostream& errors,
               std::istream& input, const ConsoleSetting& setting) {
  CommandLine line;
  std::string error;
  int status = kPreviewWritten;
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
    const PageReport preview = previewLevelFile(level, page);
    (preview.written ? out : errors) << preview.message;
    status = preview.written ? kPreviewWritten : kPreviewFailed;
  }
  errors.flush();
  if (arguments.empty() && !setting.closedAtStart) {
    promptAndWait(out, input);
  } else if (windowEnd(setting, false) == WindowEnd::WaitForEnter) {
    waitForEnter(out, input, true);
  }
  return status;
}
