// The page's data: one JSON object in the page that holds everything the
// script draws from but the cells themselves: the file's name and heading,
// its counts, the rows' lengths, the margin, the legend with every code's
// name and colour, the totals, the heights' range, the warnings, and the
// cells' layout and flags, and the cells that need a look.
#pragma once

#include "level/level_file.h"
#include "page/json_writer.h"
#include "page/level_summary.h"
#include "page/page_looks.h"

struct PageNames;

void writePageData(JsonWriter& w, const LevelFile& level, const LevelSummary& summary,
                   const PageNames& names, const PageLooks& looks = {});
