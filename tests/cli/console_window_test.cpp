#include "cli/console_window.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Only a window of the program's own waits, and only after a run that
// showed no prompt; a console closed from the start is never waited for.
TEST(WindowEnd, WaitsOnlyInAWindowOfItsOwnAfterARunWithoutItsPrompt) {
  struct Case {
    bool ownWindow, closedAtStart, prompted;
    WindowEnd end;
  };
  const Case cases[] = {
      {false, false, false, WindowEnd::Close},  // Command Prompt, script, pipe, Linux
      {false, false, true, WindowEnd::Close},        {false, true, false, WindowEnd::Close},
      {true, false, false, WindowEnd::WaitForEnter},  // a double-click that failed
      {true, false, true, WindowEnd::Close},          // it has waited at its prompt
      {true, true, false, WindowEnd::Close},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(windowEnd({c.ownWindow, c.closedAtStart}, c.prompted), c.end)
        << c.ownWindow << c.closedAtStart << c.prompted;
  }
}

TEST(WaitForEnter, EndsTheMessageSaysSoAndReadsOneLine) {
  std::ostringstream console;
  console << "Couldn't open Surf.map file!!";
  std::istringstream input("a line\nthe next\n");
  waitForEnter(console, input, false);
  EXPECT_EQ(console.str(), "Couldn't open Surf.map file!!\nPress ENTER to close this window\n");
  std::string rest;
  std::getline(input, rest);
  EXPECT_EQ(rest, "the next");

  std::ostringstream ended;
  std::istringstream empty;
  waitForEnter(ended, empty, true);  // the end of input ends it too
  EXPECT_EQ(ended.str(), "Press ENTER to close this window\n");

  std::ostringstream stepped;
  stepped << "Couldn't open Dugg.map file!";
  waitForEnter(stepped, empty, false, "What to do: copy it.");
  EXPECT_EQ(
      stepped.str(),
      "Couldn't open Dugg.map file!\nWhat to do: copy it.\nPress ENTER to close this window\n");

  // A drop that went well says so: the failure's words are not its own.
  std::ostringstream done;
  std::istringstream enter("\nmore");
  waitForEnterAfterSuccess(done, enter);
  EXPECT_EQ(done.str(), "Done. Press ENTER to close this window\n");
  std::getline(enter, rest);
  EXPECT_EQ(rest, "more");
}

}  // namespace
