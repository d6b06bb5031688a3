// The names a level file's page takes from the level file's path: the
// page's own path, the heading that tells open tabs apart, and the name
// "Save picture" gives the picture. Every map's level file is called
// leveldata.txt, so for one of those its folder's name tells the maps apart.
#pragma once

#include <filesystem>
#include <string>

#include "page/page_writer.h"

// "Level1.png" for a leveldata.txt in Level1, "mymap.png" for mymap.txt.
std::string pictureName(const std::filesystem::path& level);

// "Level1 — leveldata.txt" for a leveldata.txt in Level1; else the file's
// own name ("mymap.txt").
std::string pageHeading(const std::filesystem::path& level);

// leveldata.txt gives leveldata.html beside it.
std::filesystem::path defaultPagePath(const std::filesystem::path& level);

// All of them, as the page takes them.
PageNames pageNamesFor(const std::filesystem::path& level);
