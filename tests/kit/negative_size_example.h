// Maps whose Surf.map header gives a negative width or height (a byte of 128
// or more), and the refusal each must get: the run ends before leveldata.txt
// is touched, whether or not the list layers are there.
#pragma once

#include <string>

#include "kit/worked_example.h"

namespace testing_support {

// The worked example with Surf.map's size bytes replaced; without Fall.map
// and Erod.map unless `withLists`.
inline MemoryFolder negativeSizeFolder(std::uint8_t widthByte, std::uint8_t heightByte,
                                       bool withLists) {
  MemoryFolder folder = workedExampleFolder();
  (*slot(folder, LayerId::Surf))[8] = widthByte;
  (*slot(folder, LayerId::Surf))[12] = heightByte;
  if (!withLists) {
    slot(folder, LayerId::Erod).reset();
    slot(folder, LayerId::Fall).reset();
  }
  return folder;
}

const std::string kNoListLayersMessages =
    "Couldn't open Erod.map file! We'll proceed without it...\n"
    "Couldn't open Fall.map file! We'll proceed without it...\n";

// The refusal of a width and height as read.
inline std::string negativeSizeRefusal(const std::string& width, const std::string& height) {
  return "Surf.map says the map is " + width + " cells wide and " + height +
         " tall, which no map is: a map of the old editor is 1 to 127 cells wide and 0 to 127 "
         "tall, so its Surf.map is damaged.";
}

}  // namespace testing_support
