/*
 * Checks the advice given after a run against a table of endings. Each row fills a fresh run
 * report with an ending, a message, the level file's fate and a layer outcome, then compares the
 * whole advice text. An empty expected step means that no advice is added. The rows work as
 * contrasts: several differ in a single input, which shows what the choice of step depends on.
 */
#include "run/next_step.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every ending against its next step, written out from the guide's table.
TEST(NextStep, GivesTheGuidesStepForEachEnding) {
  struct Case {
    RunEnd end;
    std::string message;
    FileEnd levelFile;
    // Changes the advice even for the same message: when Surf.map can't be opened, Named asks for
    // the file or its folder, while ItsFolder says where it looked and suggests moving the program
    // or dropping the folder onto it.
    RunPlace place;
    std::string step;
    // Kept last with a default so that rows it doesn't matter to can leave it out. It separates
    // rows that are otherwise equal: "Couldn't open Surf.map file!!" with Named gives the copy
    // advice for NotOpened, but the permission advice for Unreadable.
    LayerOutcome outcome = LayerOutcome::NotOpened;  // why a layer could not be taken
  };
  const std::string surfNamed =
      "What to do: copy the map's Surf.map into this folder, or name the folder that holds it.";
  // Shared by the zero-width and negative-size rows, so the advice doesn't vary with which size
  // was refused.
  const std::string refused =
      "What to do: take Surf.map from the map again: export it anew from the old editor, or copy "
      "it from where the map came from, beside the map's other layers.";
  // Expected for both Named and ItsFolder, without the "it looked in" opening, and for two layers
  // whose messages spell the word differently, "match" and "mach". A change to either message's
  // wording has to keep leading to this step.
  const std::string mismatch =
      "What to do: the layers come from different maps, or one is damaged: export them again "
      "from the old editor, all from the same map (a damaged Surf.map is often much smaller than "
      "the others).";
  // The message text takes part in the choice: the High.map row has the same ending, place and
  // outcome as the first row, yet expects no step. The three Completed rows differ in the level
  // file's fate, and a step is expected just for Failed.
  const Case cases[] = {
      {RunEnd::LoadFailed, "Couldn't open Surf.map file!!", FileEnd::Failed, RunPlace::Named,
       surfNamed},
      {RunEnd::LoadFailed, "Couldn't open Surf.map file!!", FileEnd::Failed, RunPlace::ItsFolder,
       "What to do: it looked in C:\\Maps; copy map2leveldata into the folder that holds the "
       "map's .map files, or drop that folder onto it."},
      {RunEnd::LoadFailed, "Couldn't open Dugg.map file!", FileEnd::Failed, RunPlace::ItsFolder,
       "What to do: it looked in C:\\Maps; copy the map's Dugg.map into the folder, beside its "
       "Surf.map: a map needs both."},
      {RunEnd::LoadFailed, "Dugg.map does not match Surf.map size", FileEnd::Failed,
       RunPlace::Named, mismatch},
      {RunEnd::LoadFailed, "Cror.map does not mach Surf.map size", FileEnd::Failed,
       RunPlace::ItsFolder, mismatch},
      // A Surf.map or a Dugg.map that is there: the step fits why it could not be taken.
      {RunEnd::LoadFailed, "Couldn't open Surf.map file!!", FileEnd::Failed, RunPlace::Named,
       "What to do: Surf.map is there but may not be read: give yourself leave to read it (on "
       "Windows, the Security tab of its Properties; elsewhere, chmod u+r Surf.map), or close the "
       "program that holds it open, then start again.",
       LayerOutcome::Unreadable},
      {RunEnd::LoadFailed, "Couldn't open Dugg.map file!", FileEnd::Failed, RunPlace::ItsFolder,
       "What to do: it looked in C:\\Maps; a folder, or something else that is no file, is named "
       "Dugg.map here: rename it, and put the map's Dugg.map file in its place.",
       LayerOutcome::NotAFile},
      {RunEnd::LoadFailed,
       "Surf.map is 20.0 MiB, more than the 16 MiB a layer may have, so it was not read; ...",
       FileEnd::Failed, RunPlace::Named,
       "What to do: check that Surf.map really is the map's layer: export it again from the old "
       "editor.",
       LayerOutcome::PastTheBound},
      // These say what to do themselves.
      {RunEnd::LoadFailed, "Couldn't load High.map: it is too big to hold in memory. Check ...",
       FileEnd::Failed, RunPlace::Named, ""},
      // Every refusal of Surf.map's header, a negative size's too.
      {RunEnd::MapRefused, "Surf.map says the map is 0 cells wide", FileEnd::Failed,
       RunPlace::Named, refused},
      {RunEnd::MapRefused, "Surf.map says the map is -3 cells wide and 2 tall, ...",
       FileEnd::Failed, RunPlace::Named, refused},
      {RunEnd::ListStopped, "What?? How'd we get to bigger than xsize??", FileEnd::Failed,
       RunPlace::Named, "What to do: this should never happen: report it, with the map."},
      {RunEnd::Completed, "Couldn't write leveldata.txt! ...", FileEnd::Failed, RunPlace::Named,
       "What to do: act on the reason it gives (a read-only folder, a full disk, or a "
       "leveldata.txt another program holds open), then run again."},
      {RunEnd::Completed, "leveldata.txt is marked read-only, ...", FileEnd::KeptReadOnly,
       RunPlace::Named, ""},
      {RunEnd::Completed, "", FileEnd::InPlace, RunPlace::ItsFolder, ""},
  };
  for (const Case& c : cases) {
    // A new report for each row, so no value carries over from the row before; fields not set here
    // keep their defaults.
    RunReport run;
    run.end = c.end;
    run.message = c.message;
    run.levelFile = c.levelFile;
    run.loadOutcome = c.outcome;
    // The folder is passed for Named rows too, though their expected steps don't mention it. The
    // doubled backslash is C++ escaping, so the text holds one.
    EXPECT_EQ(nextStep(run, c.place, "C:\\Maps"), c.step) << c.message;
  }
}

}  // namespace
