#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/dispatch/Clock.h"

namespace platform::dispatch {

// A run-loop mode. Timers added for the common modes pseudo-mode run in every
// mode of the loop's common set (the default mode unless more are added).
using RunLoopMode = std::string;
inline const RunLoopMode kRunLoopDefaultMode = "kCFRunLoopDefaultMode";
inline const RunLoopMode kRunLoopCommonModes = "kCFRunLoopCommonModes";

class RunLoop;

// A timer that fires on the run loop it was added to, on the process clock.
// The loop keeps the timer and the timer keeps its action until it is
// invalidated (a one-shot timer: until it has fired).
class RunLoopTimer : public std::enable_shared_from_this<RunLoopTimer> {
 public:
  using Action = std::function<void(RunLoopTimer&)>;

  // A timer not yet added to any loop. A negative or not-a-number interval
  // counts as zero; a repeating timer repeats at least every 0.1 ms.
  static std::shared_ptr<RunLoopTimer> create(double intervalSeconds, bool repeats, Action action);
  ~RunLoopTimer();

  TimePoint fireDate() const;
  // Moves the timer; a due mark from the earlier date is dropped.
  void setFireDate(TimePoint date);
  double timeInterval() const { return repeats_ ? intervalSeconds_ : 0; }
  bool repeats() const { return repeats_; }
  bool isValid() const;
  // Stops the timer and removes it from its loop; harmless when repeated.
  void invalidate();
  // Runs the action now: a repeating timer keeps its schedule, a one-shot
  // timer is invalidated. Does nothing on an invalid timer.
  void fire();

 private:
  friend class RunLoop;
  RunLoopTimer(double intervalSeconds, bool repeats, Action action);
  void arm(TimePoint date);  // state mutex held by the caller
  void fireForLoop();
  Duration interval() const;

  mutable std::mutex mutex_;
  const double intervalSeconds_;
  const bool repeats_;
  Action action_;
  TimePoint fireDate_{};
  bool valid_ = true;
  bool due_ = false;
  TimerId clockTimer_ = 0;
  std::weak_ptr<RunLoop> loop_;
  std::set<RunLoopMode> modes_;
};

// A per-thread run loop. The main thread's loop is the main run loop: its
// timers fire as main-queue work, in the default mode unless the loop is run
// in another mode. Any other thread's loop does nothing until that thread
// runs it, so a timer on a loop never run never fires.
class RunLoop : public std::enable_shared_from_this<RunLoop> {
 public:
  // The calling thread's loop, made on first use.
  static std::shared_ptr<RunLoop> current();
  static std::shared_ptr<RunLoop> main();
  ~RunLoop();

  bool isMain() const { return isMain_; }
  // Schedules |timer| on this loop for |mode| (a timer belongs to one loop;
  // adding it to a second one is ignored).
  void addTimer(const std::shared_ptr<RunLoopTimer>& timer, const RunLoopMode& mode);
  void addCommonMode(const RunLoopMode& mode);
  // The mode the loop runs in now; the default mode while the main queue
  // drains outside runMode; none for an idle background loop.
  std::optional<RunLoopMode> currentMode() const;

  // Runs the loop in |mode| on its own thread until the process clock reaches
  // |limit| or stop() is called; a limit already passed runs what is ready
  // once. Returns false when called from another thread (nothing runs).
  bool runMode(const RunLoopMode& mode, TimePoint limit);
  // Wakes a runMode call and makes it return.
  void stop();

 private:
  explicit RunLoop(bool isMain);
  friend class RunLoopTimer;
  void remove(RunLoopTimer* timer);
  // Queues a pass over the due timers where this loop drains its work.
  void wake();
  // Fires the due timers that run in the current mode.
  void fireDueTimers();
  bool modeMatches(const std::set<RunLoopMode>& timerModes, const RunLoopMode& mode) const;
  void drainOnce();

  const bool isMain_;
  const std::thread::id owner_;
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<std::shared_ptr<RunLoopTimer>> timers_;
  std::set<RunLoopMode> commonModes_{kRunLoopDefaultMode};
  std::optional<RunLoopMode> mode_;
  std::deque<std::function<void()>> jobs_;  // background loops only
  bool stopRequested_ = false;
};

}  // namespace platform::dispatch
