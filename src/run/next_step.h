// What to do after a run that did not convert, in one sentence: the guide's
// "what to do" for the message the run ended with, so that every front-end
// that shows the message can show its next step right under it. A run that
// converted, and a message that says its own next step, have none.
#pragma once

#include <string>

#include "input/map_layer.h"
#include "run/conversion_driver.h"

enum class RunPlace {
  ItsFolder,  // run with no argument, in the map's folder: `folder` is where it looked
  Named,      // a folder named as an argument, or dropped, or chosen on a page
};

// "What to do: ...", or empty.
std::string nextStep(const RunReport& run, RunPlace place, const std::string& folder = {});

// What to do about the layer `layer` that is there but was not taken, by
// why (NotAFile, Unreadable, PastTheBound, Refused), for a front-end that read it
// itself, as the browser page does: "What to do: ...", or empty.
std::string refusedLayerNextStep(const std::string& layer, LayerOutcome outcome);
