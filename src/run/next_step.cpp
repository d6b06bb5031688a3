/*
 * Turns a finished run's report into one line of advice, or an empty string when there is none to
 * give. nextStep chooses by how the run ended and passes load failures to loadStep, which goes by
 * the load outcome and by how the run's message begins or ends. Rewording a load message can
 * therefore silently lose its advice. refusedLayerStep words the advice for layers that are there
 * but cannot be taken, and also serves refusedLayerNextStep.
 */
#include "run/next_step.h"

#include <string_view>

namespace {

// A required layer that is there but could not be taken, by why.
std::string refusedLayerStep(const std::string& layer, LayerOutcome outcome) {
  switch (outcome) {
    case LayerOutcome::NotAFile:
      return "a folder, or something else that is no file, is named " + layer +
             " here: rename it, and put the map's " + layer + " file in its place.";
    case LayerOutcome::Unreadable:
      return layer +
             " is there but may not be read: give yourself leave to read it (on Windows, "
             "the Security tab of its Properties; elsewhere, chmod u+r " +
             layer + "), or close the program that holds it open, then start again.";
    case LayerOutcome::PastTheBound:
      return "check that " + layer +
             " really is the map's layer: export it again from the old "
             "editor.";
    // A zip holds it and does not give it: whichever layer, the zip is to blame.
    case LayerOutcome::Refused:
      return "pack the map's layers into a zip again with a plain zip tool (not encrypted), or "
             "unpack the zip and drop the map's folder instead.";
    // Other outcomes have no advice here; callers read the empty string as a sign to look further
    // or say nothing.
    default: return {};
  }
}

std::string loadStep(const RunReport& run, RunPlace place) {
  const std::string& message = run.message;
  // Tested before the message is looked at, because this advice is about the zip and names no
  // layer; hence the empty layer name.
  if (run.loadOutcome == LayerOutcome::Refused) return refusedLayerStep({}, run.loadOutcome);
  for (const char* layer : {"Surf.map", "Dugg.map"}) {
    if (!message.starts_with("Couldn't open " + std::string(layer)) &&
        !message.starts_with(std::string(layer) + " is ")) {
      continue;
    }
    // An empty step falls through to the tests below. A missing Dugg.map, for example, matches
    // here by its message, gets no step from its outcome, and is then answered by the Couldn't
    // open Dugg.map test.
    if (std::string step = refusedLayerStep(layer, run.loadOutcome); !step.empty()) return step;
  }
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
    // Matched by the end of the message, so one answer serves whichever layer is named at its
    // start.
    return "the layers come from different maps, or one is damaged: export them again from the "
           "old editor, all from the same map (a damaged Surf.map is often much smaller than the "
           "others).";
  }
  return {};  // the other load messages say what to do themselves
}

}  // namespace

std::string refusedLayerNextStep(const std::string& layer, LayerOutcome outcome) {
  const std::string step = refusedLayerStep(layer, outcome);
  return step.empty() ? std::string() : "What to do: " + step;
}

std::string nextStep(const RunReport& run, RunPlace place, const std::string& folder) {
  std::string step;
  switch (run.end) {
    case RunEnd::LoadFailed: step = loadStep(run, place); break;
    case RunEnd::MapRefused:
      step =
          "take Surf.map from the map again: export it anew from the old editor, or copy it from "
          "where the map came from, beside the map's other layers.";
      break;
    case RunEnd::ListStopped: step = "this should never happen: report it, with the map."; break;
    case RunEnd::Completed:
      // Of the files that did not take their place, only a failed one gets a step: the read-only
      // message already says how to make the file writable.
      if (run.levelFile == FileEnd::Failed) {
        step =
            "act on the reason it gives (a read-only folder, a full disk, or a leveldata.txt "
            "another program holds open), then run again.";
      }
      break;
  }
  // Must come before the prefix is added, or a run with no advice would show a bare "What to do:
  // ".
  if (step.empty()) return {};
  std::string text = "What to do: ";
  // The folder is named only when a file could not be opened in the tool's own folder, where a
  // wrong folder is a likely cause. An empty folder, which map2leveldata passes when it cannot
  // learn the current path, leaves the clause out.
  if (place == RunPlace::ItsFolder && !folder.empty() && run.message.starts_with("Couldn't open")) {
    text += "it looked in " + folder + "; ";
  }
  return text + std::string(step);
}
