// A map whose header width is -3 (byte 253): its grids are laid out as the
// header says (side 8, a row end every third cell, 8 - (-3) margin tokens),
// and the first list pass that runs stops at its first cell.
#pragma once

#include <string>

#include "support/worked_example.h"

namespace testing_support {

// Surf 1, 2, 3 and Dugg 0: solid, hard and loose rock; no erosion.
inline MemoryFolder negativeWidthFolder(LayerId listLayer) {
  MemoryFolder folder;
  slot(folder, LayerId::Surf) = makeLayer(253, 2, {1, 2, 3});
  slot(folder, LayerId::Dugg) = makeLayer(253, 2, {0, 0, 0});
  slot(folder, listLayer) = makeLayer(253, 2, {0, 0, 0});
  return folder;
}

// Everything up to the resources section's end.
inline std::string negativeWidthGrids() {
  return infoBlock(8) + "tiles{\r\n38,34,30," + repeat("38,", 11) + "\r\n" + repeat(kSolidRow + "\r\n", 6) +
         "}\r\nheight{\r\n0,0,0," + repeat("0,", 12) + "\r\n" + repeat(repeat("0,", 9) + "\r\n", 7) +
         crlfLines({"}", "resources{", "crystals:", "}"}) + emptySections();
}

inline std::string negativeWidthConsoleGrids() {
  return "Xsize is -3\nYsize is 2\nWe want to get to a xsize of 8\nWe want to get to a ysize of 8\n"
         "10   00   00   Solid Rock\n"
         "20   00   00   Hard Rock\n"
         "30   00   00   Loose Rock\n" +
         repeat("DING ", 11) + repeat(kRowAdding, 6) + "0  0  0  \nPadding to the end of a line..." +
         repeat("DING ", 12) + "\n" + repeat(kRowAdding, 7);
}

const std::string kWidthFailure = "What?? How'd we get to bigger than xsize??";

// Stopped in the landslide list: the file ends with the bare prefix.
inline std::string landslideStopLevel() { return negativeWidthGrids() + "landslidefrequency{\r\n20:"; }

inline std::string landslideStopConsole() {
  return "Couldn't open Cror.map file!. It probably doesn't exist. Proceeding regardless...\n"
         "Couldn't open High.map file! We'll proceed without it...\n"
         "Couldn't open Erod.map file! We'll proceed without it...\n" +
         negativeWidthConsoleGrids() + "Setting up landslides!" + kWidthFailure;
}

// Fall.map absent: the landslide list is empty and the lava-spread list stops.
inline std::string lavaStopLevel() {
  return negativeWidthGrids() + "landslidefrequency{\r\n\r\n}\r\nlavaspread{\r\n60:";
}

inline std::string lavaStopConsole() {
  return "Couldn't open Cror.map file!. It probably doesn't exist. Proceeding regardless...\n"
         "Couldn't open High.map file! We'll proceed without it...\n"
         "Couldn't open Fall.map file! We'll proceed without it...\n" +
         negativeWidthConsoleGrids() + "Erosion!\n" + kWidthFailure;
}

}  // namespace testing_support
