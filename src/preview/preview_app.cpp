#include "preview/preview_app.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "files/new_file.h"
#include "level/level_file.h"
#include "preview/page_writer.h"
#include "text/exit_word.h"

#ifndef MAP2LEVELDATA_VERSION
#define MAP2LEVELDATA_VERSION "unknown"
#endif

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

struct PreviewArgs {
  bool help = false;
  bool version = false;
  fs::path level = "leveldata.txt";
  std::optional<fs::path> page;
};

bool parseArguments(const std::vector<std::string>& arguments, PreviewArgs& args,
                    std::string& error) {
  bool levelGiven = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (a == "--help" || a == "-h") {
      args.help = true;
    } else if (a == "--version") {
      args.version = true;
    } else if (a == "-o") {
      if (i + 1 == arguments.size()) {
        error = "-o needs the name of the page to write";
        return false;
      }
      args.page = fs::path(arguments[++i]);
    } else if (a.size() > 1 && a[0] == '-') {
      error = "unknown option " + a;
      return false;
    } else if (levelGiven) {
      error = "one level file at a time, not " + a + " as well";
      return false;
    } else {
      args.level = fs::path(a);
      levelGiven = true;
    }
  }
  return true;
}

fs::path defaultPage(const fs::path& level) {
  fs::path page = level;
  page.replace_extension(".html");
  return page;
}

bool samePath(const fs::path& a, const fs::path& b) {
  std::error_code error;
  if (fs::equivalent(a, b, error)) return true;
  return fs::absolute(a, error).lexically_normal() == fs::absolute(b, error).lexically_normal();
}

int preview(const PreviewArgs& args, std::ostream& out, std::ostream& errors) {
  const std::string levelName = args.level.string();
  std::error_code error;
  std::ifstream in;
  if (!fs::is_directory(args.level, error)) in.open(args.level, std::ios::binary);
  if (!in.is_open()) {
    errors << "Couldn't read " << levelName << ": there is no such file, or it cannot be opened.\n";
    return kPreviewFailed;
  }
  LevelFile level;
  LevelReadError readError;
  if (!readLevelFile(in, level, readError)) {
    errors << describeReadError(levelName, readError) << " No page was written.\n";
    return kPreviewFailed;
  }
  in.close();

  const fs::path page = args.page ? *args.page : defaultPage(args.level);
  if (samePath(page, args.level)) {
    errors << "The page would take the place of " << levelName << "; name another with -o.\n";
    return kPreviewFailed;
  }
  NewFile file = openNewFileOnDisk(page);
  const bool written = file.stream != nullptr &&
                       writePreviewPage(level, args.level.filename().string(), *file.stream);
  const bool inPlace = file.finish(written).end == FileEnd::InPlace;
  if (!inPlace) {
    errors << "Couldn't write " << page.string()
           << ": check that the folder is writable and the disk has room.\n";
    return kPreviewFailed;
  }
  out << "Wrote " << page.string() << " (" << rowCount(level.tiles) << " rows of tiles, "
      << level.warnings.size() << (level.warnings.size() == 1 ? " warning" : " warnings") << ").\n";
  return kPreviewWritten;
}

}  // namespace

int runPreview(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& errors,
               std::istream& input) {
  PreviewArgs args;
  std::string error;
  int status = kPreviewWritten;
  if (!parseArguments(arguments, args, error)) {
    errors << "leveldata-preview: " << error << "\n" << kUsage;
    status = kPreviewFailed;
  } else if (args.help) {
    out << kUsage;
  } else if (args.version) {
    out << "leveldata-preview " << MAP2LEVELDATA_VERSION << "\n";
  } else {
    status = preview(args, out, errors);
  }
  if (arguments.empty()) {
    out << "Press any letter then ENTER to exit\n";
    out.flush();
    skipExitWord(input);
  }
  return status;
}
