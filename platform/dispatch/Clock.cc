#include "platform/dispatch/Clock.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace platform::dispatch {
namespace {

using TimerKey = std::pair<TimePoint, TimerId>;

// Timers ordered by deadline, then by scheduling order for equal deadlines.
struct TimerTable {
  std::map<TimerKey, std::function<void()>> byDeadline;
  std::map<TimerId, TimePoint> deadlineOf;
  TimerId nextId = 1;

  TimerId add(TimePoint deadline, std::function<void()> fn) {
    TimerId id = nextId++;
    byDeadline.emplace(TimerKey{deadline, id}, std::move(fn));
    deadlineOf.emplace(id, deadline);
    return id;
  }
  bool remove(TimerId id) {
    auto it = deadlineOf.find(id);
    if (it == deadlineOf.end()) return false;
    byDeadline.erase(TimerKey{it->second, id});
    deadlineOf.erase(it);
    return true;
  }
  // Removes and returns the earliest timer due at or before |limit|.
  std::optional<std::pair<TimePoint, std::function<void()>>> popDue(TimePoint limit) {
    if (byDeadline.empty() || byDeadline.begin()->first.first > limit) return std::nullopt;
    auto node = byDeadline.extract(byDeadline.begin());
    deadlineOf.erase(node.key().second);
    return std::make_pair(node.key().first, std::move(node.mapped()));
  }
};

}  // namespace

// ---------------------------------------------------------------- RealClock

struct RealClock::State {
  std::mutex mutex;
  std::condition_variable cv;
  TimerTable timers;
  bool stopping = false;
  std::thread thread;

  void loop() {
    std::unique_lock lock(mutex);
    while (!stopping) {
      auto now = std::chrono::time_point_cast<Duration>(std::chrono::steady_clock::now());
      if (auto due = timers.popDue(now)) {
        lock.unlock();
        due->second();
        lock.lock();
        continue;
      }
      if (timers.byDeadline.empty()) {
        cv.wait(lock);
      } else {
        // A copy: the timer may be cancelled, and its entry freed, while the
        // lock is released for the wait.
        const TimePoint next = timers.byDeadline.begin()->first.first;
        cv.wait_until(lock, next);
      }
    }
  }
};

RealClock::RealClock() : state_(std::make_shared<State>()) {
  state_->thread = std::thread([s = state_.get()] { s->loop(); });
}

RealClock::~RealClock() {
  {
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
  }
  state_->cv.notify_all();
  if (state_->thread.get_id() == std::this_thread::get_id()) {
    state_->thread.detach();
  } else {
    state_->thread.join();
  }
}

TimePoint RealClock::now() const {
  return std::chrono::time_point_cast<Duration>(std::chrono::steady_clock::now());
}

WallTime RealClock::wallNow() const { return std::chrono::system_clock::now(); }

TimerId RealClock::schedule(TimePoint deadline, std::function<void()> fn) {
  TimerId id;
  {
    std::lock_guard lock(state_->mutex);
    id = state_->timers.add(deadline, std::move(fn));
  }
  state_->cv.notify_all();
  return id;
}

bool RealClock::cancel(TimerId id) {
  std::lock_guard lock(state_->mutex);
  return state_->timers.remove(id);
}

// -------------------------------------------------------------- ManualClock

struct ManualClock::State {
  mutable std::mutex mutex;
  TimePoint now{};
  WallTime wallStart;
  TimerTable timers;
};

ManualClock::ManualClock(WallTime wallStart) : state_(std::make_unique<State>()) {
  state_->now = TimePoint(std::chrono::seconds(1000));
  state_->wallStart = wallStart;
}

ManualClock::~ManualClock() = default;

TimePoint ManualClock::now() const {
  std::lock_guard lock(state_->mutex);
  return state_->now;
}

WallTime ManualClock::wallNow() const {
  std::lock_guard lock(state_->mutex);
  return state_->wallStart +
         std::chrono::duration_cast<WallTime::duration>(state_->now - TimePoint(std::chrono::seconds(1000)));
}

TimerId ManualClock::schedule(TimePoint deadline, std::function<void()> fn) {
  std::lock_guard lock(state_->mutex);
  return state_->timers.add(deadline, std::move(fn));
}

bool ManualClock::cancel(TimerId id) {
  std::lock_guard lock(state_->mutex);
  return state_->timers.remove(id);
}

void ManualClock::advance(Duration by) {
  std::unique_lock lock(state_->mutex);
  const TimePoint target = state_->now + by;
  while (auto due = state_->timers.popDue(target)) {
    if (due->first > state_->now) state_->now = due->first;
    lock.unlock();
    due->second();
    lock.lock();
  }
  state_->now = target;
}

size_t ManualClock::pendingTimers() const {
  std::lock_guard lock(state_->mutex);
  return state_->timers.byDeadline.size();
}

// ------------------------------------------------------------ process clock

namespace {
std::mutex gClockMutex;
std::shared_ptr<Clock>& clockSlot() {
  static auto* slot = new std::shared_ptr<Clock>(std::make_shared<RealClock>());
  return *slot;
}
}  // namespace

std::shared_ptr<Clock> sharedClock() {
  std::lock_guard lock(gClockMutex);
  return clockSlot();
}

Clock& clock() {
  // The slot keeps the clock alive; swapping it is a test-only operation done
  // while nothing else uses the clock.
  std::lock_guard lock(gClockMutex);
  return *clockSlot();
}

void setClockForTesting(std::shared_ptr<Clock> c) {
  std::lock_guard lock(gClockMutex);
  clockSlot() = c ? std::move(c) : std::make_shared<RealClock>();
}

ScopedManualClock::ScopedManualClock() : clock_(std::make_shared<ManualClock>()), previous_(sharedClock()) {
  setClockForTesting(clock_);
}

ScopedManualClock::~ScopedManualClock() { setClockForTesting(previous_); }

}  // namespace platform::dispatch
