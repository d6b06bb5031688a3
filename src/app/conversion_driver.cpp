/*
 * Takes one map from its layers to a finished leveldata.txt and the closing prompt. runConversion
 * loads the layers and works out the grid before it creates the level file, so a bad map set or
 * header ends the run with no output begun. writeLevelData then writes the sections in a fixed
 * order, and its ListEnd decides whether the new file is closed into place or discarded. Narration
 * and messages share one ConsoleTrace, which is flushed before every return.
 */
#include "app/conversion_driver.h"

#include <string>

#include "convert/height_converter.h"
#include "convert/resource_converter.h"
#include "convert/tiles_section.h"
#include "text/exit_word.h"

namespace {

// Run-ending messages carry no line end, like the loader's.
void putRefusal(ConsoleTrace& trace, GeometryCheck check, const MapSet& set,
                const GridGeometry& geometry) {
  switch (check) {
    case GeometryCheck::HeaderTooShort: {
      const std::int64_t size = layerOf(set, LayerId::Surf).size;
      putText(trace, "Surf.map is too short to be a map: it has ");
      putInt(trace, size);
      putText(trace, size == 1 ? " byte" : " bytes");
      putText(trace, ", and its header needs at least ");
      putInt(trace, kSizeHeaderSize);
      putText(trace, " to give the map's width and height.");
      break;
    }
    case GeometryCheck::ZeroWidth:
      putText(trace, "Surf.map says the map is 0 cells wide (header byte ");
      putInt(trace, kWidthByte);
      putText(trace, "), so there is no map to convert.");
      break;
    // Either size may be the one out of range, so the message gives both values, the header bytes
    // they come from and both accepted ranges.
    case GeometryCheck::NegativeSize:
      putText(trace, "Surf.map gives the map a width of ");
      putInt(trace, geometry.sourceWidth);
      putText(trace, " and a height of ");
      putInt(trace, geometry.sourceHeight);
      putText(trace, " cells (header bytes ");
      putInt(trace, kWidthByte);
      putText(trace, " and ");
      putInt(trace, kHeightByte);
      putText(trace, "), but only widths of ");
      putInt(trace, kMinSourceWidth);
      putText(trace, " to ");
      putInt(trace, kMaxSourceSize);
      putText(trace, " and heights of ");
      putInt(trace, kMinSourceHeight);
      putText(trace, " to ");
      putInt(trace, kMaxSourceSize);
      putText(trace, " convert. The header is damaged: take Surf.map from the original map again.");
      break;
    // runConversion calls this only for the other results, so there is nothing to say here.
    case GeometryCheck::Usable: break;
  }
}

void putGeometryLines(ConsoleTrace& trace, const GridGeometry& g) {
  putText(trace, "Xsize is ");
  putInt(trace, g.sourceWidth);
  putText(trace, "\nYsize is ");
  putInt(trace, g.sourceHeight);
  putText(trace, "\nWe want to get to a xsize of ");
  putInt(trace, g.paddedWidth);
  putText(trace, "\nWe want to get to a ysize of ");
  putInt(trace, g.paddedHeight);
  putChar(trace, '\n');
}

// Writes leveldata.txt from the info block to the miners section, or up to a
// stopped list.
ListEnd writeLevelData(LevelDataWriter& writer, ConsoleTrace& trace, const MapSet& set,
                       const GridGeometry& geometry) {
  // The same sink that the section helpers reach through writer. The converters write section
  // bodies straight into it, so the order of calls here is the order of the text in the file.
  LevelText& level = writer.sink;
  writeInfoBlock(writer, geometry.side);

  beginSection(writer, "tiles");
  writeTilesSection(level, trace, set, geometry);
  endSection(writer);

  beginSection(writer, "height");
  writeHeightSection(level, trace, set, geometry);
  endSection(writer);

  beginSection(writer, "resources");
  writeLevelLine(writer, "crystals:");
  writeResourcesSection(level, trace, set, geometry);
  endSection(writer);

  for (std::string_view keyword : {"objectives", "buildings", "monsters", "monsterfrequency"}) {
    writeEmptySection(writer, keyword);
  }

  beginSection(writer, "landslidefrequency");
  // A stopped list leaves its section open and the later sections unwritten, so the caller must
  // discard the file and not close it.
  if (writeEventList(level, trace, set, geometry, EventKind::Landslide) == ListEnd::Stopped) {
    return ListEnd::Stopped;
  }
  // The list's line is still open after its last entry, so this closer ends that line before the
  // brace; endSection alone would put the brace on the same line.
  endListSection(writer);

  beginSection(writer, "lavaspread");
  if (writeEventList(level, trace, set, geometry, EventKind::LavaSpread) == ListEnd::Stopped) {
    return ListEnd::Stopped;
  }
  endListSection(writer);

  writeEmptySection(writer, "miners");
  return ListEnd::Completed;
}

}  // namespace

RunEnd runConversion(const RunIo& io) {
  ConsoleTrace trace = makeConsoleTrace(io.console);
  MapSet set;
  if (!loadMapSet(io.readLayer, trace, set)) {
    flushText(trace);
    return RunEnd::LoadFailed;
  }

  GridGeometry geometry;
  const GeometryCheck check = gridGeometryFromSurf(layerOf(set, LayerId::Surf), geometry);
  if (check != GeometryCheck::Usable) {
    putRefusal(trace, check, set, geometry);
    flushText(trace);
    return RunEnd::MapRefused;
  }

  LevelDataWriter writer;
  // The result is not tested because a file that could not be made shows up later: the conversion
  // still runs and narrates, and closeLevelFile then returns false.
  createLevelFile(writer, io.level);
  putGeometryLines(trace, geometry);

  if (writeLevelData(writer, trace, set, geometry) == ListEnd::Stopped) {
    // Only a complete file may take the place of the old one.
    discardLevelFile(writer);
    flushText(trace);
    return RunEnd::ListStopped;
  }

  // A failure here adds a message but does not cut the run short: the prompt still follows and the
  // run ends as Completed.
  if (!closeLevelFile(writer)) {
    putText(trace,
            "Couldn't write leveldata.txt! Check that the folder is writable, that no folder has "
            "that name and that the disk has room, then run again.\n");
  }
  putText(trace, "Press any letter then ENTER to exit\n");
  // The prompt has to reach the console before the wait below, and sinkOpen can then take account
  // of this last write.
  flushText(trace);

  // With the console gone nobody saw the prompt, so nobody would answer it.
  if (sinkOpen(trace)) skipExitWord(*io.input);
  return RunEnd::Completed;
}
