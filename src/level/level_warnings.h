// The warnings of a level file that reads: shapes that a level file can have
// but that do not match its own rowcount and colcount, sections or labels
// left out, empty list lines, a byte order mark. Each is one line, and there
// are a few dozen at most, however the file is made.
#pragma once

#include <string>
#include <vector>

#include "level/level_file.h"

std::vector<std::string> levelWarnings(const LevelFile& level);
