#include "platform/dispatch/GroupClockWait.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace platform::dispatch {

bool waitForGroupUntil(DispatchGroup& group, TimePoint deadline) {
  // Shared with the notify block and the clock callback, which may outlive
  // this call (a group that never empties keeps its notify block).
  struct State {
    std::mutex mutex;
    std::condition_variable cv;
    bool emptied = false;
    bool timedOut = false;
  };
  auto state = std::make_shared<State>();
  auto clk = sharedClock();
  const TimerId timer = clk->schedule(deadline, [state] {
    std::lock_guard lock(state->mutex);
    state->timedOut = true;
    state->cv.notify_all();
  });
  group.notify(DispatchQueue::global(QoS::UserInteractive), [state] {
    std::lock_guard lock(state->mutex);
    state->emptied = true;
    state->cv.notify_all();
  });
  std::unique_lock lock(state->mutex);
  state->cv.wait(lock, [&] { return state->emptied || state->timedOut; });
  const bool emptied = state->emptied;
  lock.unlock();
  clk->cancel(timer);
  return emptied;
}

}  // namespace platform::dispatch
