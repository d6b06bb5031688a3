// map2leveldata: run in a folder of legacy layer files; writes leveldata.txt
// beside them. Arguments are ignored.
#include <csignal>
#include <iostream>

#include "app/conversion_driver.h"
#include "platform/platform.h"

int main() {
  ensureStandardStreams();
#ifdef SIGPIPE
  // A console that goes away (a pager quit early) is a failed write, which
  // the run survives; the level file is still finished and put in place.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  const RunIo io{loadLayer, openNewFileOnDisk, kLevelFileName, &std::cout, &std::cin};
  runConversion(io);
  return 0;
}
