// The level file's text as the writers put it: its line end, CR LF on every
// platform, which the console's text never takes.
#pragma once

#include "level/level_format.h"
#include "text/text_sink.h"

inline void putLevelLineEnd(LevelText& level) {
  putText(level, kLevelLineEnd);
}
