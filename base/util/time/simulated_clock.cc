#include "base/util/time/simulated_clock.h"

#include <vector>

namespace util {

// One blocked AwaitWithDeadline call. |fired| is written under the waiter's
// own mutex so that the mutex's condition check sees it.
struct SimulatedClock::Waiter {
  absl::Mutex* mu = nullptr;
  absl::Time deadline;
  bool fired = false;       // guarded by *mu
  bool collected = false;   // guarded by the clock's lock_: being woken
};

SimulatedClock::SimulatedClock(absl::Time start) : now_(start) {}

SimulatedClock::~SimulatedClock() = default;

absl::Time SimulatedClock::TimeNow() {
  absl::MutexLock l(&lock_);
  return now_;
}

void SimulatedClock::Sleep(absl::Duration d) { SleepUntil(TimeNow() + d); }

void SimulatedClock::SleepUntil(absl::Time wakeup_time) {
  static const bool kNever = false;
  absl::Mutex mu;
  absl::MutexLock l(&mu);
  AwaitWithDeadline(&mu, absl::Condition(&kNever), wakeup_time);
}

bool SimulatedClock::AwaitWithDeadline(absl::Mutex* mu, const absl::Condition& cond,
                                       absl::Time deadline) {
  mu->AssertHeld();
  while (true) {
    if (cond.Eval()) return true;
    auto waiter = std::make_shared<Waiter>();
    waiter->mu = mu;
    waiter->deadline = deadline;
    std::list<std::shared_ptr<Waiter>>::iterator it;
    {
      absl::MutexLock l(&lock_);
      if (deadline <= now_) return false;
      it = waiters_.insert(waiters_.end(), waiter);
    }
    struct Ready {
      const absl::Condition* cond;
      const Waiter* waiter;
      bool operator()() const { return waiter->fired || cond->Eval(); }
    } ready{&cond, waiter.get()};
    mu->Await(absl::Condition(&ready));
    if (waiter->fired) return cond.Eval();

    // Woken by |cond|. Unless the clock is about to fire us, unregister; if it
    // is, let it finish with our mutex before returning (the mutex may not
    // outlive this call).
    bool collected;
    {
      absl::MutexLock l(&lock_);
      collected = waiter->collected;
      if (!collected) waiters_.erase(it);
    }
    if (!collected) return true;
    mu->Unlock();
    {
      absl::MutexLock l(&lock_);
      lock_.Await(absl::Condition(
          +[](Waiter* w) { return !w->collected; }, waiter.get()));
    }
    mu->Lock();
    if (cond.Eval()) return true;
    // Loop: the deadline has been reached by now, so the next pass returns false.
  }
}

void SimulatedClock::AdvanceTime(absl::Duration d) {
  absl::Time t;
  {
    absl::MutexLock l(&lock_);
    if (d > absl::ZeroDuration()) now_ += d;
    t = now_;
  }
  WakeDue(t);
}

void SimulatedClock::SetTime(absl::Time t) {
  {
    absl::MutexLock l(&lock_);
    if (t > now_) now_ = t;
    t = now_;
  }
  WakeDue(t);
}

void SimulatedClock::WakeDue(absl::Time now) {
  std::vector<std::shared_ptr<Waiter>> due;
  {
    absl::MutexLock l(&lock_);
    for (auto it = waiters_.begin(); it != waiters_.end();) {
      if ((*it)->deadline <= now) {
        (*it)->collected = true;
        due.push_back(*it);
        it = waiters_.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto& w : due) {
    w->mu->Lock();
    w->fired = true;
    w->mu->Unlock();
    absl::MutexLock l(&lock_);
    w->collected = false;
  }
}

int SimulatedClock::NumWaiters() {
  absl::MutexLock l(&lock_);
  return static_cast<int>(waiters_.size());
}

void SimulatedClock::WaitForWaiters(int n) {
  absl::MutexLock l(&lock_);
  struct Enough {
    SimulatedClock* self;
    int n;
    bool operator()() const ABSL_NO_THREAD_SAFETY_ANALYSIS {
      return static_cast<int>(self->waiters_.size()) >= n;
    }
  } enough{this, n};
  lock_.Await(absl::Condition(&enough));
}

}  // namespace util
