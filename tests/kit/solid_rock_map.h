// A map of solid rock alone (Surf.map 1, Dugg.map 0, no optional layer), of
// any size: big enough to fill pipes and be caught mid-run, yet its level
// file is easy to write out by hand.
#pragma once

#include <algorithm>
#include <string>

#include "kit/worked_example.h"

namespace testing_support {

// `rows` is how many rows the layers hold, past their header's `height` for
// a crafted map; every row the layers hold is walked.
inline MemoryFolder solidRockFolder(int width, int height, int rows = -1) {
  MemoryFolder folder;
  const auto cells = static_cast<std::size_t>(width * (rows < 0 ? height : rows));
  slot(folder, LayerId::Surf) =
      makeLayer(static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(height),
                std::vector<int>(cells, 1));
  slot(folder, LayerId::Dugg) =
      makeLayer(static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(height),
                std::vector<int>(cells, 0));
  return folder;
}

// Every grid is `side` (height: `side` + 1) rows of as many tokens; the
// margin is solid rock too, and every height is 0. Rows the layers hold past
// their header come before the margin rows, which the header's height counts.
inline std::string solidRockLevel(int width, int height, int rows = -1) {
  const int side = expectedSide(width, height);
  const int gridRows = (rows < 0 ? height : rows) + side - height;
  return infoBlock(side) + "tiles{\r\n" + repeat(repeat("38,", side) + "\r\n", gridRows) +
         "}\r\nheight{\r\n" + repeat(repeat("0,", side + 1) + "\r\n", gridRows + 1) +
         crlfLines({"}", "resources{", "crystals:", "}"}) + emptySections() +
         crlfLines({"landslidefrequency{", "", "}", "lavaspread{", "", "}", "miners{", "}"});
}

// Its console, from the trace rules: no optional layer, so the four load
// messages; one tiles line and one height step per cell; the margins' DINGs
// and added rows; no resources and no lists.
inline std::string solidRockConsole(int width, int height, int rows = -1) {
  const int side = expectedSide(width, height);
  const int walked = rows < 0 ? height : rows;
  const std::string geometry =
      "Xsize is " + std::to_string(width) + "\nYsize is " + std::to_string(height) +
      "\nWe want to get to a xsize of " + std::to_string(expectedPaddedSize(width)) +
      "\nWe want to get to a ysize of " + std::to_string(expectedPaddedSize(height)) + "\n";
  const std::string tilesRow =
      repeat("10   00   00   Solid Rock\n", width) + repeat("DING ", side - width);
  const std::string heightRow = repeat("0  ", width) + "\nPadding to the end of a line..." +
                                repeat("DING ", side - width + 1) + "\n";
  return kAbsentOptionalMessages + geometry + repeat(tilesRow, walked) +
         repeat(kRowAdding, side - height) + repeat(heightRow, walked) +
         repeat(kRowAdding, side - height + 1) + kPrompt;
}

}  // namespace testing_support
