#include "app/conversion_driver.h"

#include <string>

#include "convert/height_converter.h"
#include "convert/resource_converter.h"
#include "convert/tiles_section.h"

namespace {

// Run-ending messages carry no line end, like the loader's.
void putRefusal(ConsoleTrace& trace, GeometryCheck check, const MapSet& set,
                const GridGeometry& geometry) {
  switch (check) {
    case GeometryCheck::HeaderTooShort:
      putText(trace, "Surf.map is too short to be a map: it has ");
      putInt(trace, layerOf(set, LayerId::Surf).size);
      putText(trace, " bytes, and its header needs at least 13 to give the map's width and height.");
      break;
    case GeometryCheck::ZeroWidth:
      putText(trace, "Surf.map says the map is 0 cells wide (header byte 8), so there is no map to convert.");
      break;
    case GeometryCheck::NegativeSide:
      putText(trace, "Surf.map gives the map a width of ");
      putInt(trace, geometry.sourceWidth);
      putText(trace, " and a height of ");
      putInt(trace, geometry.sourceHeight);
      putText(trace, " cells (header bytes 8 and 12), which make no grid: sizes run from 1 to 127.");
      break;
    case GeometryCheck::Usable:
      break;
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

}  // namespace

ListEnd writeLevelData(LevelDataWriter& writer, ConsoleTrace& trace, const MapSet& set,
                       const GridGeometry& geometry) {
  TextSink& level = writer.sink;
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
  if (writeEventList(level, trace, set, geometry, EventKind::Landslide) == ListEnd::Stopped) {
    return ListEnd::Stopped;
  }
  endListSection(writer);

  beginSection(writer, "lavaspread");
  if (writeEventList(level, trace, set, geometry, EventKind::LavaSpread) == ListEnd::Stopped) {
    return ListEnd::Stopped;
  }
  endListSection(writer);

  writeEmptySection(writer, "miners");
  return ListEnd::Completed;
}

RunEnd runConversion(const RunIo& io) {
  MapSet set;
  if (!loadMapSet(io.readLayer, *io.console, set)) {
    io.console->flush();
    return RunEnd::LoadFailed;
  }

  ConsoleTrace trace = makeTextSink(io.console);
  GridGeometry geometry;
  const GeometryCheck check = gridGeometryFromSurf(layerOf(set, LayerId::Surf), geometry);
  if (check != GeometryCheck::Usable) {
    putRefusal(trace, check, set, geometry);
    flushTextSink(trace);
    return RunEnd::MapRefused;
  }

  LevelDataWriter writer;
  if (io.levelStream != nullptr) {
    attachLevelStream(writer, *io.levelStream);
  } else {
    createLevelFile(writer, std::string(kLevelFileName));
  }
  putGeometryLines(trace, geometry);

  const ListEnd end = writeLevelData(writer, trace, set, geometry);
  const bool written = closeLevelFile(writer);
  if (end == ListEnd::Stopped) {
    flushTextSink(trace);
    return RunEnd::ListStopped;
  }

  if (!written) {
    putText(trace,
            "Couldn't write leveldata.txt! Check that the folder is writable, that no folder has "
            "that name and that the disk has room, then run again.\n");
  }
  putText(trace, "Press any letter then ENTER to exit\n");
  flushTextSink(trace);

  // >> skips blank lines and stops at the first whitespace after a word, or
  // at once at the end of input.
  std::string word;
  *io.input >> word;
  return RunEnd::Completed;
}
