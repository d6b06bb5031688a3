// map2leveldata: with no argument, converts the map in this folder into the
// leveldata.txt beside it; with folders, each map of them (campaign_run.h).
#include <csignal>
#include <iostream>

#include "app/campaign_run.h"
#include "app/conversion_driver.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  ensureStandardStreams();
#ifdef SIGPIPE
  // A console that goes away (a pager quit early) is a failed write, which
  // the run survives; the level file is still finished and put in place.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  const auto arguments = programArguments(argc, argv);
  if (!arguments.empty()) return runCampaign(arguments, std::cout, std::cerr, std::cin);
  runConversion({diskLayerReader(), openNewFileOnDisk, kLevelFileName, &std::cout, &std::cin});
  return 0;
}
