// The whole run: load the map set, refuse a header no grid can be made of,
// replace leveldata.txt, narrate the conversion, prompt and wait for a word.
// All I/O comes in through RunIo, so the run works on disk and in memory alike.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "convert/conversion_totals.h"
#include "convert/grid_geometry.h"
#include "convert/needs_look.h"
#include "input/map_set.h"
#include "text/byte_stream.h"
#include "text/output_file.h"

enum class RunEnd {
  LoadFailed,   // a required layer missing or a size mismatch; leveldata.txt untouched
  MapRefused,   // the Surf.map header makes no grid; leveldata.txt untouched
  ListStopped,  // the width failure (see event_list_converter.h); leveldata.txt untouched
  Completed,    // the conversion ran, and a word (or the end of input) was read
};

struct RunIo {
  LayerReader readLayer;
  NewFileOpener openLevelFile;  // makes the new leveldata.txt
  ByteSink console;             // none: the narration is not made
  // Prompts on the console and waits for a word (text/exit_word.h's
  // promptAndWait), when the run waits at its end.
  std::function<void()> prompt = nullptr;
  bool waitAtEnd = true;     // prompt and wait for a word; a campaign waits once, at its end
  bool countTotals = false;  // count the report's totals, in a pass of their own
  // Told, before the prompt, whether the level file took its place, and
  // the cells that need a look.
  std::function<void(bool converted, const NeedsLook& looks)> beforePrompt = nullptr;
};

// How a run went, for a campaign's line.
struct RunReport {
  RunEnd end = RunEnd::LoadFailed;
  // The message that ended the run (without a line end), or the level file's
  // line when it did not take its place (with one); empty when all went well.
  std::string message;
  GridGeometry geometry;                // unless loading failed
  FileEnd levelFile = FileEnd::Failed;  // when completed
  ConversionTotals totals;              // when completed and asked for
  NeedsLook needsLook;                  // the cells the conversion wrote by a guess
  // When loading failed, why the layer that ended it could not be taken.
  LayerOutcome loadOutcome = LayerOutcome::Loaded;
};

// The entry routine. Every path ends normally; the tool's exit status is 0.
RunReport runConversion(const RunIo& io);

// Why the Surf.map header of `surfSize` bytes makes no map: the message that
// ends the run, without a line end.
std::string refusalMessage(GeometryCheck check, std::int64_t surfSize,
                           const GridGeometry& geometry);

// What the run prints, before the prompt, when leveldata.txt did not take
// its place: one line.
std::string levelFileMessage(const FileOutcome& outcome);

// The line of a level file that could not be written into a map's folder
// from outside a run, as the browser page writes one: "Couldn't write
// Level1/leveldata.txt: `reason`. Any older leveldata.txt is kept as it
// was." `shown` names the file as the line does.
std::string levelNotWrittenMessage(std::string_view shown, std::string_view reason);
