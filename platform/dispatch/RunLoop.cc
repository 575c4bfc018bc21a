#include "platform/dispatch/RunLoop.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueueSignal.h"
#include "platform/dispatch/MainRunLoop.h"

namespace platform::dispatch {
namespace {

// The shortest period of a repeating timer, so a zero interval cannot spin.
constexpr Duration kMinimumRepeat = std::chrono::microseconds(100);

Duration secondsToDuration(double seconds) {
  if (!(seconds > 0)) return Duration::zero();
  // Past ~292 years a nanosecond count overflows; no timer needs that long.
  constexpr double kMaxSeconds = 9.0e9;
  return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(std::min(seconds, kMaxSeconds)));
}

thread_local std::shared_ptr<RunLoop> tThreadLoop;

}  // namespace

// ------------------------------------------------------------ RunLoopTimer

RunLoopTimer::RunLoopTimer(double intervalSeconds, bool repeats, Action action)
    : intervalSeconds_(intervalSeconds > 0 ? intervalSeconds : 0), repeats_(repeats), action_(std::move(action)) {
  fireDate_ = clock().now() + secondsToDuration(intervalSeconds_);
}

std::shared_ptr<RunLoopTimer> RunLoopTimer::create(double intervalSeconds, bool repeats, Action action) {
  return std::shared_ptr<RunLoopTimer>(new RunLoopTimer(intervalSeconds, repeats, std::move(action)));
}

RunLoopTimer::~RunLoopTimer() {
  if (clockTimer_) sharedClock()->cancel(clockTimer_);
}

Duration RunLoopTimer::interval() const { return std::max(secondsToDuration(intervalSeconds_), kMinimumRepeat); }

TimePoint RunLoopTimer::fireDate() const {
  std::lock_guard lock(mutex_);
  return fireDate_;
}

bool RunLoopTimer::isValid() const {
  std::lock_guard lock(mutex_);
  return valid_;
}

void RunLoopTimer::arm(TimePoint date) {
  auto clk = sharedClock();
  if (clockTimer_) clk->cancel(clockTimer_);
  fireDate_ = date;
  due_ = false;
  std::weak_ptr<RunLoopTimer> weakSelf = weak_from_this();
  clockTimer_ = clk->schedule(date, [weakSelf] {
    auto self = weakSelf.lock();
    if (!self) return;
    std::shared_ptr<RunLoop> loop;
    {
      std::lock_guard lock(self->mutex_);
      if (!self->valid_) return;
      self->due_ = true;
      self->clockTimer_ = 0;
      loop = self->loop_.lock();
    }
    if (loop) loop->wake();
  });
}

void RunLoopTimer::setFireDate(TimePoint date) {
  std::lock_guard lock(mutex_);
  if (!valid_) return;
  if (loop_.expired()) {
    fireDate_ = date;
    return;
  }
  arm(date);
}

void RunLoopTimer::invalidate() {
  auto self = shared_from_this();
  Action dropped;
  std::shared_ptr<RunLoop> loop;
  {
    std::lock_guard lock(mutex_);
    if (!valid_) return;
    valid_ = false;
    due_ = false;
    if (clockTimer_) sharedClock()->cancel(clockTimer_);
    clockTimer_ = 0;
    dropped = std::move(action_);
    action_ = nullptr;
    loop = loop_.lock();
  }
  if (loop) loop->remove(this);
  // |dropped| may hold the last reference to whoever owns this timer; it goes
  // after every member access.
}

void RunLoopTimer::fire() {
  auto self = shared_from_this();
  Action action;
  {
    std::lock_guard lock(mutex_);
    if (!valid_) return;
    action = action_;
  }
  if (!repeats_) invalidate();
  if (action) action(*this);
}

void RunLoopTimer::fireForLoop() {
  auto self = shared_from_this();
  Action action;
  {
    std::lock_guard lock(mutex_);
    if (!valid_ || !due_) return;
    due_ = false;
    action = action_;
    if (repeats_) {
      // Missed periods are skipped, keeping the timer's phase.
      const TimePoint now = clock().now();
      TimePoint next = fireDate_ + interval();
      if (next <= now) next += interval() * ((now - next) / interval() + 1);
      arm(next);
    }
  }
  if (!repeats_) invalidate();
  if (action) action(*this);
}

// ----------------------------------------------------------------- RunLoop

RunLoop::RunLoop(bool isMain) : isMain_(isMain), owner_(std::this_thread::get_id()) {}

RunLoop::~RunLoop() = default;

std::shared_ptr<RunLoop> RunLoop::main() {
  static auto* loop = new std::shared_ptr<RunLoop>(new RunLoop(true));
  return *loop;
}

std::shared_ptr<RunLoop> RunLoop::current() {
  if (isMainThread()) return main();
  if (!tThreadLoop) tThreadLoop = std::shared_ptr<RunLoop>(new RunLoop(false));
  return tThreadLoop;
}

void RunLoop::addTimer(const std::shared_ptr<RunLoopTimer>& timer, const RunLoopMode& mode) {
  if (!timer) return;
  {
    std::lock_guard lock(timer->mutex_);
    if (!timer->valid_) return;
    auto owner = timer->loop_.lock();
    if (owner && owner.get() != this) return;
    timer->loop_ = weak_from_this();
    timer->modes_.insert(mode);
    if (!timer->clockTimer_ && !timer->due_) timer->arm(timer->fireDate_);
  }
  std::lock_guard lock(mutex_);
  if (std::find(timers_.begin(), timers_.end(), timer) == timers_.end()) timers_.push_back(timer);
}

void RunLoop::addCommonMode(const RunLoopMode& mode) {
  {
    std::lock_guard lock(mutex_);
    commonModes_.insert(mode);
  }
  // Common-mode timers already due may now run in the current mode.
  wake();
}

std::optional<RunLoopMode> RunLoop::currentMode() const {
  std::lock_guard lock(mutex_);
  if (isMain_ && !mode_) return kRunLoopDefaultMode;
  return mode_;
}

void RunLoop::remove(RunLoopTimer* timer) {
  std::shared_ptr<RunLoopTimer> removed;
  std::lock_guard lock(mutex_);
  auto it = std::find_if(timers_.begin(), timers_.end(), [&](const auto& t) { return t.get() == timer; });
  if (it == timers_.end()) return;
  removed = std::move(*it);
  timers_.erase(it);
}

void RunLoop::wake() {
  std::weak_ptr<RunLoop> weakSelf = weak_from_this();
  auto job = [weakSelf] {
    if (auto self = weakSelf.lock()) self->fireDueTimers();
  };
  if (isMain_) {
    DispatchQueue::main()->async(std::move(job));
    return;
  }
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  cv_.notify_all();
}

bool RunLoop::modeMatches(const std::set<RunLoopMode>& timerModes, const RunLoopMode& mode) const {
  if (timerModes.count(mode)) return true;
  return timerModes.count(kRunLoopCommonModes) && commonModes_.count(mode);
}

void RunLoop::fireDueTimers() {
  std::vector<std::shared_ptr<RunLoopTimer>> ready;
  {
    std::lock_guard lock(mutex_);
    std::optional<RunLoopMode> mode = mode_;
    if (isMain_ && !mode) mode = kRunLoopDefaultMode;
    if (!mode) return;
    for (const auto& timer : timers_) {
      std::lock_guard timerLock(timer->mutex_);
      if (timer->valid_ && timer->due_ && modeMatches(timer->modes_, *mode)) ready.push_back(timer);
    }
  }
  std::stable_sort(ready.begin(), ready.end(), [](const auto& a, const auto& b) { return a->fireDate() < b->fireDate(); });
  for (const auto& timer : ready) timer->fireForLoop();
}

void RunLoop::drainOnce() {
  if (isMain_) {
    MainRunLoop::runUntilIdle();
    return;
  }
  std::deque<std::function<void()>> jobs;
  {
    std::lock_guard lock(mutex_);
    jobs.swap(jobs_);
  }
  for (auto& job : jobs) job();
}

bool RunLoop::runMode(const RunLoopMode& mode, TimePoint limit) {
  if (isMain_ ? !isMainThread() : owner_ != std::this_thread::get_id()) return false;
  std::optional<RunLoopMode> previous;
  {
    std::lock_guard lock(mutex_);
    previous = std::exchange(mode_, mode);
    stopRequested_ = false;
  }
  auto clk = sharedClock();
  TimerId wakeAt = 0;
  if (limit > clk->now()) {
    std::weak_ptr<RunLoop> weakSelf = weak_from_this();
    wakeAt = clk->schedule(limit, [weakSelf] {
      if (auto self = weakSelf.lock()) self->wake();
    });
  }
  fireDueTimers();
  for (;;) {
    drainOnce();
    {
      std::unique_lock lock(mutex_);
      if (stopRequested_ || clk->now() >= limit) break;
      if (!isMain_) {
        cv_.wait(lock, [&] { return !jobs_.empty() || stopRequested_; });
        continue;
      }
    }
    detail::mainQueueSignal().wait();
  }
  if (wakeAt) clk->cancel(wakeAt);
  std::lock_guard lock(mutex_);
  mode_ = previous;
  stopRequested_ = false;
  return true;
}

void RunLoop::stop() {
  {
    std::lock_guard lock(mutex_);
    stopRequested_ = true;
  }
  cv_.notify_all();
  if (isMain_) DispatchQueue::main()->async([] {});
}

}  // namespace platform::dispatch
