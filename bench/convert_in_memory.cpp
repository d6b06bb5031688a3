// Times the whole conversion of one map in memory, as the WebAssembly
// module does it for the page: layers in, console and level file out as
// strings, no disk. Prints the median and the fastest of `runs` runs after
// `warmup` more, in milliseconds.
//
// Usage: convert_in_memory <map folder> <runs> <warmup>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "kit/memory_run.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: convert_in_memory <map folder> <runs> <warmup>\n";
    return 2;
  }
  const MemoryFolder folder = readMapFolder(argv[1]);
  const int runs = std::max(1, std::atoi(argv[2]));
  const int warmup = std::max(0, std::atoi(argv[3]));
  std::vector<double> times;
  std::size_t bytes = 0;
  for (int i = 0; i < warmup + runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const MemoryRun run = runInMemory(folder, "x\n");
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    bytes = run.console.size() + run.level.size();
    if (i >= warmup) times.push_back(took.count());
  }
  std::sort(times.begin(), times.end());
  std::cout << "median_ms " << times[times.size() / 2] << "\nfastest_ms " << times.front()
            << "\nbytes " << bytes << "\n";
  return 0;
}
