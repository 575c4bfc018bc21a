#pragma once

#include <cstddef>
#include <functional>

#include "platform/dispatch/Clock.h"

namespace platform::dispatch {

// Drains the main queue on the main thread. The program calls run() from
// main() until stop(); tests call pump()/runUntilIdle() from their own thread,
// which counts as the main thread.
class MainRunLoop {
 public:
  // Runs main-queue blocks until stop() is called (from any thread).
  static void run();
  static void stop();
  // Runs the blocks queued on the main queue right now (not those they add).
  // Returns how many ran.
  static size_t pump();
  // Runs main-queue blocks until none is left, including those added while
  // running; returns how many ran. Stops after |limit| blocks as a guard
  // against blocks that re-queue themselves forever.
  static size_t runUntilIdle(size_t limit = 100000);
  // Waits up to |timeout| of real time for main-queue work, running it as it
  // comes, until |done| returns true. For tests whose background work posts
  // back to the main queue. Returns done().
  template <typename Pred>
  static bool runUntil(Pred done, Duration timeout = std::chrono::seconds(10)) {
    return runUntilImpl([&] { return static_cast<bool>(done()); }, timeout);
  }
  // Makes the calling thread the main thread.
  static void markMainThread();
  // Runs |observer| on the main thread at the end of every turn (each batch
  // of run(), each pump()), after the turn's blocks, in the order added. The
  // UI layer does its pending layout there.
  static void addEndOfTurnObserver(std::function<void()> observer);

 private:
  static bool runUntilImpl(const std::function<bool()>& done, Duration timeout);
};

}  // namespace platform::dispatch
