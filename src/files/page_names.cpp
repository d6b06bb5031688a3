/*
 * Derives a page's names from the path's text, without opening the level file. mapFolderOf decides
 * between the two forms: an empty result makes pictureName and pageHeading fall back to the file's
 * own name.
 */
#include "files/page_names.h"

#include <system_error>

#include "level/level_format.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

// The folder of a leveldata.txt; empty for a file of another name.
std::string mapFolderOf(const fs::path& level) {
  if (level.filename() != kLevelFileName) return {};
  std::error_code error;
  const fs::path absolute = fs::absolute(level, error);
  // A bare "leveldata.txt" has no parent until made absolute, and normalizing turns
  // "Level1/../Level2/leveldata.txt" into Level2. Directly under the root the folder name is
  // empty.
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
