// The 3 x 2 six-layer map used throughout the tests, with its level file and
// console written out by hand from the conversion rules: tile table, height
// relative to the first cell, resource table, neighbour lists.
#pragma once

#include <string>

#include "kit/map_builder.h"

namespace testing_support {

// Cells run row by row, so index 4 is x 1, y 1. High's 250 and 255 are read as signed bytes, -6
// and -1, which brings negative heights into the example. Changing a value here means reworking
// the level and console texts below by hand.
inline MemoryFolder workedExampleFolder() {
  MemoryFolder folder;
  slot(folder, LayerId::Surf) = makeLayer(3, 2, {1, 2, 3, 4, 5, 6});
  slot(folder, LayerId::Dugg) = makeLayer(3, 2, {1, 2, 3, 1, 2, 3});
  slot(folder, LayerId::Cror) = makeLayer(3, 2, {0, 1, 2, 5, 6, 9});
  slot(folder, LayerId::High) = makeLayer(3, 2, {10, 12, 250, 5, 0, 255});
  slot(folder, LayerId::Erod) = makeLayer(3, 2, {0, 2, 0, 4, 1, 8});
  slot(folder, LayerId::Fall) = makeLayer(3, 2, {0, 1, 0, 0, 0, 1});
  return folder;
}

// The same map with only the two required layers.
inline MemoryFolder workedExampleRequiredOnly() {
  MemoryFolder folder = workedExampleFolder();
  for (LayerId id : {LayerId::Cror, LayerId::High, LayerId::Erod, LayerId::Fall})
    slot(folder, id).reset();
  return folder;
}

// The grid is square, so one side fills both counts. The other lines are the same for every map.
inline std::string infoBlock(int side) {
  const std::string n = std::to_string(side);
  return crlfLines({"info{", "rowcount:" + n, "colcount:" + n,
                    "camerapos:Translation: X=2570.316 Y=3556.833 Z=-0.000 Rotation: P=-5.563599 "
                    "Y=-0.363403 R=0.000000 Scale X=1.000 Y=1.000 Z=1.000",
                    "cameraangle:0,45,0", "biome:rock", "}"});
}

// These four sections never hold entries, so each is just its opening and closing line.
inline std::string emptySections() {
  return crlfLines(
      {"objectives{", "}", "buildings{", "}", "monsters{", "}", "monsterfrequency{", "}"});
}

// This row and the next fit a side of 8 only, and carry no line end; callers add CR LF themselves.
const std::string kSolidRow = "38,38,38,38,38,38,38,38,";
const std::string kZeroRow = "0,0,0,0,0,0,0,0,";

// One DING per margin cell of a tiles or resource row: side 8 less width 3 is 5.
const std::string kDings5 = "DING DING DING DING DING ";
const std::string kRowAdding = "Row adding in y...\n";
// Height rows have side + 1 values, so 9 less 3 leaves 6 to pad. The leading newline ends the
// printed heights of the row.
const std::string kPadding6 = "\nPadding to the end of a line...DING DING DING DING DING DING \n";
const std::string kPrompt = "Press any letter then ENTER to exit\n";
// Both 3 and 2 pad up to 8, the next multiple of 8.
const std::string kGeometry8 =
    "Xsize is 3\nYsize is 2\nWe want to get to a xsize of 8\nWe want to get to a ysize of 8\n";

// Lines 1 to 28: info, tiles and height.
inline std::string workedExampleTilesAndHeight() {
  // Heights are (value - first value) * 40: with 10 first, 12 gives 80 and -6 gives -640. Each
  // row's last height fills its right margin, and the final -440 fills the seven rows below. In
  // the tiles, Surf 4 with Dugg 1 and Erod 4 gives 9, while Surf 5 with Dugg 2 and Erod 1 gives
  // 101, since erosion 1 has no tile of its own and falls back to 1, plus 100.
  return infoBlock(8) +
         crlfLines({"tiles{", "38,34,30,38,38,38,38,38,", "9,101,6,38,38,38,38,38,"}) +
         repeat(kSolidRow + "\r\n", 6) +
         crlfLines({"}", "height{", "0,80,-640,-640,-640,-640,-640,-640,-640,",
                    "-200,-400,-440,-440,-440,-440,-440,-440,-440,"}) +
         repeat(repeat("-440,", 9) + "\r\n", 7) + crlfLines({"}"});
}

// Lines 29 to 48.
inline std::string workedExampleResources() {
  // Cror codes 1, 5 and 9 become 1, 3 and 5 crystals; codes 2 and 6 become 1 and 3 ore. Each grid
  // gets six zero rows to reach 8.
  return crlfLines({"resources{", "crystals:", "0,1,0,0,0,0,0,0,", "3,0,5,0,0,0,0,0,"}) +
         repeat(kZeroRow + "\r\n", 6) +
         crlfLines({"ore:", "0,0,1,0,0,0,0,0,", "0,3,0,0,0,0,0,0,"}) +
         repeat(kZeroRow + "\r\n", 6) + crlfLines({"}"});
}

// Lines 49 to 64.
inline std::string workedExampleListsAndEnd() {
  // Each Fall cell lists its right, left, upper and lower neighbours: cell 1,0 gives 2,0 then 0,0
  // then 1,-1 then 1,1. Neighbours off the map stay in, and so do repeats such as 1,1. Lava spread
  // lists the eroded cells themselves.
  return emptySections() +
         crlfLines({"landslidefrequency{", "20:2,0/0,0/1,-1/1,1/3,1/1,1/2,0/2,2/", "}",
                    "lavaspread{", "60:1,0/0,1/1,1/2,1/", "}", "miners{", "}"});
}

// All 64 lines.
inline std::string workedExampleLevel() {
  return workedExampleTilesAndHeight() + workedExampleResources() + workedExampleListsAndEnd();
}

// The same without Cror.map.
inline std::string workedExampleLevelWithoutCror() {
  // The three fixed lines take the place of the 20-line resources section, which leaves 47 lines.
  return workedExampleTilesAndHeight() + crlfLines({"resources{", "crystals:", "}"}) +
         workedExampleListsAndEnd();
}

// Console lines end in a bare LF, unlike the level file's. In the tile lines a 0 follows each
// layer value, so Surf 4, Dugg 1 and Erod 4 show as 40, 10 and 40. Tiles add 6 margin rows,
// heights 7, as the height grid has one row more.
inline std::string workedExampleTilesAndHeightTrace() {
  return kGeometry8 +
         "10   10   00   Solid Rock\n"
         "20   20   20   Hard Rock\n"
         "30   30   00   Loose Rock\n" +
         kDings5 +
         "40   10   40   Dirt 2, Open Cavern, 4Pre-Erod 2\n"
         "50   20   10   Dirt 1, Hidden Cavern No pre-erosion, standard tile\n"
         "60   30   80   I think you made a lava slimy slug hole Defaulting to lava\n" +
         kDings5 + repeat(kRowAdding, 6) + "10  12  -6  " + kPadding6 + "5  0  -1  " + kPadding6 +
         repeat(kRowAdding, 7);
}

// The layer is walked twice, first for crystals and then for ore, so each cell appears once in
// each pass with different wording.
inline std::string workedExampleResourcesTrace() {
  return "00    No crystals here\n"
         "10    One EC\n"
         "20    One Ore - we're doing crystals so we don't care about this\n" +
         kDings5 +
         "50    Three ECs\n"
         "60    Three Ore - we're doing crystals so we don't care about this\n"
         "90    Five ECs\n" +
         kDings5 + repeat(kRowAdding, 6) +
         "00    No ore here\n"
         "10    One EC, which we don't care about\n"
         "20    One Ore\n" +
         kDings5 +
         "50    Three ECs, which we don't care about\n"
         "60    Three Ore\n"
         "90    Five ECs, which we don't care about\n" +
         kDings5 + repeat(kRowAdding, 6);
}

// The landslide heading has no line end, so the first cell's message follows on the same line. The
// end-of-line message comes between the two rows, not after the last. Coordinates name the cell
// itself, not the neighbours written to the level file.
inline std::string workedExampleListsTrace() {
  return "Setting up landslides!00    No landslides on this tile\n"
         "10    Landslide! At Morvantis coords 1,0\n"
         "00    No landslides on this tile\n"
         "End of line reached. Incrementing ypos and resetting xpos.\n"
         "00    No landslides on this tile\n"
         "00    No landslides on this tile\n"
         "10    Landslide! At Morvantis coords 2,1\n"
         "Erosion!\n"
         "00    No erosion on this tile\n"
         "20    Erosion! At Morvantis coords 1,0\n"
         "00    No erosion on this tile\n"
         "End of line reached. Incrementing ypos and resetting xpos.\n"
         "40    Erosion! At Morvantis coords 0,1\n"
         "10    Erosion! At Morvantis coords 1,1\n"
         "80    Erosion! At Morvantis coords 2,1\n";
}

inline std::string workedExampleConsole() {
  return workedExampleTilesAndHeightTrace() + workedExampleResourcesTrace() +
         workedExampleListsTrace() + kPrompt;
}

// The missing-layer message comes first because layers load before any section is written; the
// resources trace drops out entirely.
inline std::string workedExampleConsoleWithoutCror() {
  return "Couldn't open Cror.map file!. It probably doesn't exist. Proceeding regardless...\n" +
         workedExampleTilesAndHeightTrace() + workedExampleListsTrace() + kPrompt;
}

const std::string kAbsentOptionalMessages =
    "Couldn't open Cror.map file!. It probably doesn't exist. Proceeding regardless...\n"
    "Couldn't open High.map file! We'll proceed without it...\n"
    "Couldn't open Erod.map file! We'll proceed without it...\n"
    "Couldn't open Fall.map file! We'll proceed without it...\n";

// 47 lines: no erosion, heights all 0, no resources, empty lists.
inline std::string requiredOnlyLevel() {
  // Without Erod.map the open cavern at 0,1 becomes 1 instead of 9. The lists keep one blank line
  // where their entries would stand.
  return infoBlock(8) +
         crlfLines({"tiles{", "38,34,30,38,38,38,38,38,", "1,101,6,38,38,38,38,38,"}) +
         repeat(kSolidRow + "\r\n", 6) + crlfLines({"}", "height{"}) +
         repeat(repeat("0,", 9) + "\r\n", 9) + crlfLines({"}", "resources{", "crystals:", "}"}) +
         emptySections() +
         crlfLines({"landslidefrequency{", "", "}", "lavaspread{", "", "}", "miners{", "}"});
}

// Absent layers read as 0 in the erosion column and the heights; the resources and both lists
// print nothing.
inline std::string requiredOnlyConsole() {
  return kAbsentOptionalMessages + kGeometry8 +
         "10   10   00   Solid Rock\n"
         "20   20   00   Hard Rock\n"
         "30   30   00   Loose Rock\n" +
         kDings5 +
         "40   10   00   Dirt 2, Open Cavern, 0No Erosion\n"
         "50   20   00   Dirt 1, Hidden Cavern No Erosion\n"
         "60   30   00   I think you made a lava slimy slug hole Defaulting to lava\n" +
         kDings5 + repeat(kRowAdding, 6) + "0  0  0  " + kPadding6 + "0  0  0  " + kPadding6 +
         repeat(kRowAdding, 7) + kPrompt;
}

}  // namespace testing_support
