/*
 * Chooses the advice by the wording of the run's message, so the prefixes and suffixes tested here
 * must change together with the texts they match. nextStep goes by how the run ended and leaves
 * failed loads to loadStep. An empty step means there is nothing to advise, and the result is then
 * empty too.
 */
#include "run/next_step.h"

#include <string_view>

namespace {

std::string_view loadStep(std::string_view message, RunPlace place) {
  if (message.starts_with("Couldn't open Surf.map")) {
    return place == RunPlace::ItsFolder
               ? "copy map2leveldata into the folder that holds the map's .map files, or drop "
                 "that folder onto it."
               : "copy the map's Surf.map into this folder, or name the folder that holds it.";
  }
  if (message.starts_with("Couldn't open Dugg.map")) {
    return "copy the map's Dugg.map into the folder, beside its Surf.map: a map needs both.";
  }
  // "does not mach" is the tool's own spelling for Cror.map.
  if (message.ends_with(" Surf.map size")) {
    // Matched by its ending, so the advice is the same whatever the message says before these
    // words.
    return "the layers come from different maps, or one is damaged: export them again from the "
           "old editor, all from the same map (a damaged Surf.map is often much smaller than the "
           "others).";
  }
  return {};  // the other load messages say what to do themselves
}

}  // namespace

std::string nextStep(const RunReport& run, RunPlace place, const std::string& folder) {
  std::string_view step;
  switch (run.end) {
    case RunEnd::LoadFailed: step = loadStep(run.message, place); break;
    case RunEnd::MapRefused:
      // The refusal of a negative size says so itself.
      if (!run.message.ends_with("from the original map again.")) {
        step = "Surf.map's header is damaged: take Surf.map from the original map again.";
      }
      break;
    case RunEnd::ListStopped: step = "this should never happen: report it, with the map."; break;
    case RunEnd::Completed:
      // Only a failed write gets advice; for the other file ends the step stays empty.
      if (run.levelFile == FileEnd::Failed) {
        step =
            "act on the reason it gives (a read-only folder, a full disk, or a leveldata.txt "
            "another program holds open), then run again.";
      }
      break;
  }
  if (step.empty()) return {};
  std::string text = "What to do: ";
  // The folder is named only where the user did not choose it. With folder "maps" and no Dugg.map
  // the text begins "What to do: it looked in maps; copy the map's Dugg.map".
  if (place == RunPlace::ItsFolder && !folder.empty() && run.message.starts_with("Couldn't open")) {
    text += "it looked in " + folder + "; ";
  }
  return text + std::string(step);
}
