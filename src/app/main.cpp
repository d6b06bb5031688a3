// map2leveldata: run in a folder of legacy layer files; writes leveldata.txt
// beside them. Arguments are ignored.
#include <iostream>

#include "app/conversion_driver.h"

int main() {
  const RunIo io{loadLayer, nullptr, &std::cout, &std::cin};
  runConversion(io);
  return 0;
}
