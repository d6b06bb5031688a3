// A map of solid rock alone (Surf.map 1, Dugg.map 0, no optional layer), of
// any size: big enough to fill pipes and be caught mid-run, yet its level
// file is easy to write out by hand.
#pragma once

#include <algorithm>
#include <string>

#include "kit/worked_example.h"

namespace testing_support {

inline MemoryFolder solidRockFolder(int width, int height) {
  MemoryFolder folder;
  const auto cells = static_cast<std::size_t>(width * height);
  slot(folder, LayerId::Surf) =
      makeLayer(static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(height),
                std::vector<int>(cells, 1));
  slot(folder, LayerId::Dugg) =
      makeLayer(static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(height),
                std::vector<int>(cells, 0));
  return folder;
}

// Every grid is `side` (height: `side` + 1) rows of as many tokens; the
// margin is solid rock too, and every height is 0.
inline std::string solidRockLevel(int width, int height) {
  const int side = expectedSide(width, height);
  return infoBlock(side) + "tiles{\r\n" + repeat(repeat("38,", side) + "\r\n", side) +
         "}\r\nheight{\r\n" + repeat(repeat("0,", side + 1) + "\r\n", side + 1) +
         crlfLines({"}", "resources{", "crystals:", "}"}) + emptySections() +
         crlfLines({"landslidefrequency{", "", "}", "lavaspread{", "", "}", "miners{", "}"});
}

}  // namespace testing_support
