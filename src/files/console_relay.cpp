#include "files/console_relay.h"

#include <functional>
#include <system_error>
#include <utility>

namespace {

// The thread: each block in turn, written outside the lock, then kept to be
// filled again. It ends once it is told to and nothing waits.
void writeWaiting(ConsoleRelay& relay) {
  std::unique_lock held(relay.lock);
  for (;;) {
    relay.changed.wait(held, [&relay] { return !relay.waiting.empty() || relay.stopping; });
    if (relay.waiting.empty()) return;
    RelayBlock block = std::move(relay.waiting.front());
    relay.waiting.pop_front();
    relay.writing = true;
    const bool give = !relay.failed;
    held.unlock();
    std::error_code error;
    const bool written = !give || writeToFile(relay.file, block.bytes.data(), block.used, error);
    held.lock();
    if (!written) relay.failed = true;
    relay.writing = false;
    relay.spare.push_back(std::move(block));
    relay.changed.notify_all();
  }
}

}  // namespace

bool startRelay(ConsoleRelay& relay, NativeFile file) {
  relay.file = file;
  try {
    relay.thread = std::thread(writeWaiting, std::ref(relay));
  } catch (const std::system_error&) {
    // A process at its limit of threads: the console is written as it was.
    return false;
  }
  return true;
}

bool relayBlock(ConsoleRelay& relay, std::vector<char>& block, std::size_t used) {
  std::vector<char> next;
  bool full = false, failed = false;
  {
    std::unique_lock held(relay.lock);
    relay.changed.wait(held, [&relay] { return relay.waiting.size() < kRelayWaiting; });
    relay.waiting.push_back(RelayBlock{std::move(block), used});
    full = relay.waiting.size() == kRelayWaiting;
    failed = relay.failed;
    if (!relay.spare.empty()) {
      next = std::move(relay.spare.back().bytes);
      relay.spare.pop_back();
    }
  }
  // A relay at work finds the block when it looks next; one asleep is woken
  // once the waiting blocks are full, not for each: woken for each, it made
  // a run with its console thrown away 15 % slower.
  if (full) relay.changed.notify_all();
  // Until the first blocks come back, a new one; four are the most in use.
  block = std::move(next);
  block.resize(kRelayBlock);
  return !failed;
}

bool waitForRelay(ConsoleRelay& relay) {
  relay.changed.notify_all();
  std::unique_lock held(relay.lock);
  relay.changed.wait(held, [&relay] { return relay.waiting.empty() && !relay.writing; });
  return !relay.failed;
}

void stopRelay(ConsoleRelay& relay) {
  if (!relayRunning(relay)) return;
  {
    std::lock_guard held(relay.lock);
    relay.stopping = true;
  }
  relay.changed.notify_all();
  relay.thread.join();
}
