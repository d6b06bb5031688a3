// Texts the programs print that more than one test expects, written out by
// hand once: the usage of leveldata-preview.
#pragma once

#include <string>

namespace testing_support {

const std::string kPreviewUsage =
    "Usage: leveldata-preview [LEVELFILE] [-o PAGE]\n"
    "Draws a level file as a web page that opens offline in any browser.\n"
    "  LEVELFILE  the level file to draw (default: leveldata.txt in this folder)\n"
    "  -o PAGE    where to write the page (default: LEVELFILE with .html for .txt)\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "On Windows, drop a level file onto leveldata-preview.exe to draw it.\n";

}  // namespace testing_support
