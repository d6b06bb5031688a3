/*
 * Derives a page's names, heading and default path from the level file's path alone; the file is
 * never opened.
 */
#include "files/page_names.h"

#include <system_error>

#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

// The name of the folder the level file lies in, its path made whole.
std::string mapFolderOf(const fs::path& level) {
  std::error_code error;
  const fs::path absolute = fs::absolute(level, error);
  // A bare "level.txt" has no parent until made absolute; normalizing turns "a/../b/level.txt"
  // into folder "b".
  const fs::path folder = (error ? level : absolute).lexically_normal().parent_path();
  return utf8Text(folder.filename());
}

}  // namespace

PageNames pageNamesFor(const fs::path& level) {
  return pageNamesOf(utf8Text(level.filename()), utf8Text(level.stem()), mapFolderOf(level));
}

std::string pictureName(const fs::path& level) {
  return pageNamesFor(level).picture;
}

std::string pageHeading(const fs::path& level) {
  return pageNamesFor(level).heading;
}

fs::path defaultPagePath(const fs::path& level) {
  fs::path page = level;
  // Only the last extension goes: "cave.v2.txt" gives "cave.v2.html".
  page.replace_extension(".html");
  return page;
}
