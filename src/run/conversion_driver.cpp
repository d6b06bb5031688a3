/*
 * Carries one conversion from loading the layers to the closing prompt, reaching its input and
 * output through RunIo. runConversion keeps a fixed order: load the map set, check the Surf.map
 * header, create the level file, write its sections, close it, report. A failed load or a refused
 * header returns before the level file is created, and a stopped list discards it, so
 * closeLevelFile is reached with complete content only. One ConsoleTrace collects the narration
 * throughout, and each return flushes it first.
 */
#include "run/conversion_driver.h"

#include <string>

#include "convert/cell_walk.h"
#include "convert/event_list_converter.h"
#include "convert/height_converter.h"
#include "convert/resource_converter.h"
#include "convert/tiles_section.h"
#include "level/level_data_writer.h"
#include "level/level_format.h"
#include "text/counted.h"
#include "text/text_sink.h"

namespace {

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

struct ListSection {
  SectionId section;
  EventKind kind;
};

// The order here is the order of the sections in the file. Landslides come first, so a stop in
// that list leaves the lava spread section unwritten too.
constexpr ListSection kListSections[] = {
    {SectionId::LandslideFrequency, EventKind::Landslide},
    {SectionId::LavaSpread, EventKind::LavaSpread},
};

// Writes leveldata.txt from the info block to the miners section, or up to a
// stopped list; notes the cells that need a look in `looks`.
ListEnd writeLevelData(LevelDataWriter& writer, ConsoleTrace& trace, const MapSet& set,
                       const GridGeometry& geometry, NeedsLook& looks) {
  // A reference to the writer's own sink: what the section converters put here lands between the
  // section's opening and closing text, which go through the writer. The calls below must
  // therefore stay in file order.
  LevelText& level = writer.sink;
  // A byte for every cell at once: grown a cell at a time, as the cells are
  // noted in order, it cost a call for every cell noted.
  looks.seen.resize(static_cast<std::size_t>(walkLength(set)));
  writeInfoBlock(writer, geometry.side);

  beginSection(writer, SectionId::Tiles);
  writeTilesSection(level, trace, set, geometry, &looks);
  endSection(writer);

  beginSection(writer, SectionId::Height);
  writeHeightSection(level, trace, set, geometry);
  endSection(writer);

  beginSection(writer, SectionId::Resources);
  writeLevelLine(writer, kCrystalsLabel);
  writeResourcesSection(level, trace, set, geometry, &looks);
  endSection(writer);

  // These sections get no content from the map, but are still written, in their place between the
  // resources and the event lists.
  for (SectionId empty : {SectionId::Objectives, SectionId::Buildings, SectionId::Monsters,
                          SectionId::MonsterFrequency}) {
    writeEmptySection(writer, empty);
  }

  for (const ListSection& list : kListSections) {
    beginSection(writer, list.section);
    if (writeEventList(level, trace, set, geometry, list.kind, &looks) == ListEnd::Stopped) {
      // Returns with the section still open and the miners section missing, so the caller must
      // discard the file rather than close it.
      return ListEnd::Stopped;
    }
    endListSection(writer);
  }

  writeEmptySection(writer, SectionId::Miners);
  return ListEnd::Completed;
}

}  // namespace

std::string refusalMessage(GeometryCheck check, std::int64_t surfSize,
                           const GridGeometry& geometry) {
  // Only HeaderTooShort uses surfSize, and only NegativeSize uses geometry, whose source sizes
  // must be filled in by then. There is no default case, so a compiler can warn when a new
  // GeometryCheck value has no message; without one it would end in the empty string below.
  switch (check) {
    case GeometryCheck::HeaderTooShort:
      return "Surf.map is too short to be a map: it has " + std::to_string(surfSize) + " " +
             std::string(plural(surfSize, "byte", "bytes")) + ", and its header needs at least " +
             std::to_string(kSizeHeaderSize) + " to give the map's width and height.";
    case GeometryCheck::ZeroWidth:
      return "Surf.map says the map is 0 cells wide, so there is no map to convert.";
    case GeometryCheck::NegativeSize:
      // In the words of the old editor, where a map is so many cells wide and tall.
      return "Surf.map says the map is " + std::to_string(geometry.sourceWidth) +
             " cells wide and " + std::to_string(geometry.sourceHeight) +
             " tall, which no map is: a map of the old editor is " +
             std::to_string(kMinSourceWidth) + " to " + std::to_string(kMaxSourceSize) +
             " cells wide and " + std::to_string(kMinSourceHeight) + " to " +
             std::to_string(kMaxSourceSize) + " tall, so its Surf.map is damaged.";
    case GeometryCheck::Usable: break;
  }
  return {};
}

std::string levelFileMessage(const FileOutcome& outcome) {
  const std::string name(kLevelFileName);
  switch (outcome.end) {
    case FileEnd::InPlace:
    case FileEnd::KeptNotTheTools:  // a level file replaces any file
    case FileEnd::Dropped: return {};
    case FileEnd::KeptReadOnly:
      return name + " is marked read-only, so it was kept as it was and the new level was not " +
             "written. To replace it, make it writable (on Windows, untick Read-only in its " +
             "Properties; elsewhere, chmod u+w " + name + "), then run again.\n";
    // The failure text is set into the middle of a line and followed by a full stop, so it should
    // bring neither a full stop nor a line end of its own.
    case FileEnd::Failed:
      return "Couldn't write " + name + "! " + outcome.failure + ". Any older " + name +
             " is kept as it was.\n";
  }
  return {};
}

std::string levelNotWrittenMessage(std::string_view shown, std::string_view reason) {
  const std::string name(kLevelFileName);
  // Ends without a line end, unlike the texts of levelFileMessage, so whoever prints it adds one.
  return "Couldn't write " + std::string(shown) + ": " + std::string(reason) + ". Any older " +
         name + " is kept as it was.";
}

RunReport runConversion(const RunIo& io) {
  RunReport report;
  ConsoleTrace trace = makeConsoleTrace(io.console);
  MapSet set;
  if (!loadMapSet(io.readLayer, trace, set, report.message)) {
    // The report's end is not set here because LoadFailed is its starting value; each later way
    // out has to set its own.
    report.loadOutcome = set.ended;
    flushText(trace);
    return report;
  }

  const MapLayer& surf = layerOf(set, LayerId::Surf);
  // The geometry goes straight into the report, so a refused map's sizes are there for
  // refusalMessage to quote.
  const GeometryCheck check = gridGeometryFromSurf(surf, report.geometry);
  if (check != GeometryCheck::Usable) {
    report.end = RunEnd::MapRefused;
    report.message = refusalMessage(check, surf.size, report.geometry);
    putText(trace, report.message);
    flushText(trace);
    return report;
  }
  const GridGeometry& geometry = report.geometry;

  LevelDataWriter writer;
  // Created only after both checks, so a map that cannot be loaded or is refused never calls the
  // opener.
  createLevelFile(writer, io.openLevelFile);
  putGeometryLines(trace, geometry);

  if (writeLevelData(writer, trace, set, geometry, report.needsLook) == ListEnd::Stopped) {
    // Only a complete file may take the place of the old one.
    discardLevelFile(writer);
    flushText(trace);
    report.end = RunEnd::ListStopped;
    report.message = kWidthFailure;
    return report;
  }

  const FileOutcome outcome = closeLevelFile(writer);
  // Completed means that the conversion ran to its end, not that the new file is in place: a
  // read-only or failed leveldata.txt also ends here. A caller must look at levelFile to tell them
  // apart.
  report.end = RunEnd::Completed;
  report.levelFile = outcome.end;
  report.message = levelFileMessage(outcome);
  if (io.countTotals) report.totals = countConversion(set, geometry);
  putText(trace, report.message);
  // The narration has to be out before beforePrompt and prompt run, since they may write to the
  // same console directly, as map2leveldata's do; otherwise their lines could come ahead of it.
  flushText(trace);
  if (io.beforePrompt) io.beforePrompt(outcome.end == FileEnd::InPlace, report.needsLook);
  // prompt is null unless the caller sets it, and calling an empty std::function throws, so both
  // are tested.
  if (io.waitAtEnd && io.prompt) io.prompt();
  return report;
}
