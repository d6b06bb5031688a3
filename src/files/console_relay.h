// A thread of the console's own that writes its full blocks while the run
// fills the next. Into a pipe, the system's copy of a long narration then
// runs on the other core instead of inside the conversion. The blocks go out
// whole and in the order they were handed over; at most kRelayWaiting of them
// wait, so memory stays a few blocks however long the narration.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/platform.h"

constexpr std::size_t kRelayWaiting = 2;
// Of blocks of 128 KiB, 256 KiB and 1 MiB, the quickest into a pipe here
// (bench/RESULTS.md).
constexpr std::size_t kRelayBlock = std::size_t{1} << 18;

struct RelayBlock {
  std::vector<char> bytes;
  std::size_t used = 0;
};

// Its fields belong to the calls below, which guard them with `lock`.
struct ConsoleRelay {
  NativeFile file;
  std::mutex lock;
  std::condition_variable changed;
  std::deque<RelayBlock> waiting;  // handed over, oldest first
  std::vector<RelayBlock> spare;   // written, to be filled again
  bool writing = false;            // the thread holds a block it has taken
  bool failed = false;             // a write failed: the rest is dropped
  bool stopping = false;
  std::thread thread;
};

// Starts the thread that writes to `file`. False when the system gives no
// thread; the caller then writes its blocks itself.
bool startRelay(ConsoleRelay& relay, NativeFile file);

inline bool relayRunning(const ConsoleRelay& relay) {
  return relay.thread.joinable();
}

// Hands `block`'s first `used` bytes over and gives back in `block` an empty
// one of kRelayBlock bytes, once no more than kRelayWaiting blocks wait.
// False once a write has failed.
bool relayBlock(ConsoleRelay& relay, std::vector<char>& block, std::size_t used);

// Waits until every block handed over is written; false when one failed.
bool waitForRelay(ConsoleRelay& relay);

// Waits for the blocks handed over, then ends the thread.
void stopRelay(ConsoleRelay& relay);
