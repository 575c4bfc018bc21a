#include "base/thread/fiber/timed_call.h"

#include <pthread.h>

#include <cmath>
#include <thread>
#include <utility>
#include <vector>

#include "absl/synchronization/mutex.h"
#include "absl/time/clock.h"
#include "base/util/time/clock.h"

namespace thread {

// The heap of armed calls and the timer thread that runs them.
class TimedCallService {
 public:
  static TimedCallService& Get() {
    static TimedCallService* const service = new TimedCallService();
    return *service;
  }

  void ScheduleAt(TimedCall* call, std::function<void()> callback, bool no_wait, double when) {
    std::function<void()> old;
    {
      absl::MutexLock l(&mu_);
      StartLocked();
      CancelLocked(call, no_wait);
      if (when > 0) call->when_ = when;
      old = std::exchange(call->callback_, std::move(callback));
      if (call->when_ > 0) {
        call->armed_.store(true, std::memory_order_release);
        Insert(call);
        if (call->heap_index_ == 0) wake_ = true;
      }
    }
    // The replaced callback is destroyed outside the lock.
  }

  void Cancel(TimedCall* call, bool no_wait) {
    absl::MutexLock l(&mu_);
    CancelLocked(call, no_wait);
  }

  void Destroy(TimedCall* call) {
    // A call stays armed until its callback has run, so an unarmed one is
    // neither queued nor running.
    if (!call->armed_.load(std::memory_order_acquire)) return;
    absl::MutexLock l(&mu_);
    CancelLocked(call, /*no_wait=*/false);
    // Destroyed from its own callback: the loop must not touch it again.
    if (running_ == call) running_ = nullptr;
  }

  double When(const TimedCall* call) {
    absl::MutexLock l(&mu_);
    return call->when_;
  }

  util::Clock* SetClock(util::Clock* clock) {
    absl::MutexLock l(&mu_);
    util::Clock* previous = clock_;
    clock_ = clock != nullptr ? clock : util::Clock::RealClock();
    wake_ = true;
    // The caller may destroy the previous clock once this returns.
    struct Released {
      TimedCallService* self;
      util::Clock* clock;
      bool operator()() const ABSL_NO_THREAD_SAFETY_ANALYSIS {
        return self->waiting_on_ != clock;
      }
    } released{this, previous};
    mu_.Await(absl::Condition(&released));
    return previous;
  }

  int64_t passes() {
    absl::MutexLock l(&mu_);
    return passes_;
  }

 private:
  TimedCallService() : clock_(util::Clock::RealClock()) {}

  void StartLocked() ABSL_EXCLUSIVE_LOCKS_REQUIRED(mu_) {
    if (thread_created_) return;
    thread_created_ = true;
    std::thread t([this] { Loop(); });
    pthread_setname_np(t.native_handle(), "timedcall");
    t.detach();
  }

  void CancelLocked(TimedCall* call, bool no_wait) ABSL_EXCLUSIVE_LOCKS_REQUIRED(mu_) {
    if (call->when_ < 0) return;
    while (!started_) done_.Wait(&mu_);
    bool on_timer_thread = std::this_thread::get_id() == timer_thread_;
    if (!no_wait && !on_timer_thread) {
      while (running_ == call) done_.Wait(&mu_);
    }
    if (call->when_ > 0) {
      Remove(call->heap_index_);
      call->when_ = TimedCall::kIdle;
      call->armed_.store(false, std::memory_order_release);
    }
  }

  void Loop() {
    absl::MutexLock l(&mu_);
    timer_thread_ = std::this_thread::get_id();
    started_ = true;
    done_.SignalAll();
    while (true) {
      ++passes_;
      util::Clock* clock = clock_;
      absl::Time now = clock->TimeNow();
      while (!heap_.empty() && TimedCall::FromWhen(heap_[0]->when_) <= now) {
        TimedCall* call = heap_[0];
        running_ = call;
        call->when_ = TimedCall::kRunning;
        std::function<void()> callback = std::move(call->callback_);
        call->callback_ = nullptr;
        Remove(0);
        mu_.Unlock();
        if (callback) callback();
        callback = nullptr;
        mu_.Lock();
        if (running_ == call && call->when_ == TimedCall::kRunning) {
          call->when_ = TimedCall::kDone;
          call->armed_.store(false, std::memory_order_release);
        }
        running_ = nullptr;
        done_.SignalAll();
        clock = clock_;
        now = clock->TimeNow();
      }
      absl::Time until = heap_.empty() ? now + absl::Seconds(10)
                                       : TimedCall::FromWhen(heap_[0]->when_);
      wake_ = false;
      waiting_on_ = clock;
      clock->AwaitWithDeadline(&mu_, absl::Condition(&wake_), until);
      waiting_on_ = nullptr;
    }
  }

  // Binary min-heap on when_.
  bool Less(int a, int b) const ABSL_EXCLUSIVE_LOCKS_REQUIRED(mu_) {
    return heap_[a]->when_ < heap_[b]->when_;
  }
  void Place(int i, TimedCall* call) ABSL_EXCLUSIVE_LOCKS_REQUIRED(mu_) {
    heap_[i] = call;
    call->heap_index_ = i;
  }
  void Swap(int a, int b) ABSL_EXCLUSIVE_LOCKS_REQUIRED(mu_) {
    TimedCall* x = heap_[a];
    Place(a, heap_[b]);
    Place(b, x);
  }
  void SiftUp(int i) ABSL_EXCLUSIVE_LOCKS_REQUIRED(mu_) {
    while (i > 0) {
      int parent = (i - 1) / 2;
      if (!Less(i, parent)) break;
      Swap(i, parent);
      i = parent;
    }
  }
  void SiftDown(int i) ABSL_EXCLUSIVE_LOCKS_REQUIRED(mu_) {
    const int n = static_cast<int>(heap_.size());
    while (true) {
      int left = 2 * i + 1;
      if (left >= n) break;
      int smaller = left;
      if (left + 1 < n && Less(left + 1, left)) smaller = left + 1;
      if (!Less(smaller, i)) break;
      Swap(i, smaller);
      i = smaller;
    }
  }
  void Insert(TimedCall* call) ABSL_EXCLUSIVE_LOCKS_REQUIRED(mu_) {
    heap_.push_back(call);
    call->heap_index_ = static_cast<int32_t>(heap_.size() - 1);
    SiftUp(call->heap_index_);
  }
  void Remove(int i) ABSL_EXCLUSIVE_LOCKS_REQUIRED(mu_) {
    TimedCall* removed = heap_[i];
    TimedCall* last = heap_.back();
    heap_.pop_back();
    if (removed != last) {
      Place(i, last);
      SiftUp(i);
      SiftDown(last->heap_index_);
    }
    removed->heap_index_ = -1;
  }

  absl::Mutex mu_;
  std::vector<TimedCall*> heap_ ABSL_GUARDED_BY(mu_);
  bool wake_ ABSL_GUARDED_BY(mu_) = false;
  absl::CondVar done_;
  bool thread_created_ ABSL_GUARDED_BY(mu_) = false;
  bool started_ ABSL_GUARDED_BY(mu_) = false;
  std::thread::id timer_thread_;
  TimedCall* running_ ABSL_GUARDED_BY(mu_) = nullptr;
  util::Clock* clock_ ABSL_GUARDED_BY(mu_);
  util::Clock* waiting_on_ ABSL_GUARDED_BY(mu_) = nullptr;
  int64_t passes_ ABSL_GUARDED_BY(mu_) = 0;
};

TimedCall::~TimedCall() { TimedCallService::Get().Destroy(this); }

void TimedCall::ScheduleAt(std::function<void()> callback, bool no_wait, double when) {
  TimedCallService::Get().ScheduleAt(this, std::move(callback), no_wait, when);
}

void TimedCall::ScheduleAt(std::function<void()> callback, bool no_wait, absl::Time when) {
  ScheduleAt(std::move(callback), no_wait, ToWhen(when));
}

void TimedCall::Cancel(bool no_wait) { TimedCallService::Get().Cancel(this, no_wait); }

double TimedCall::when() const { return TimedCallService::Get().When(this); }

double TimedCall::ToWhen(absl::Time t) {
  if (t == absl::InfiniteFuture()) return HUGE_VAL;
  if (t == absl::InfinitePast()) return -HUGE_VAL;
  return absl::ToDoubleSeconds(t - absl::UnixEpoch());
}

absl::Time TimedCall::FromWhen(double when) {
  if (std::isinf(when)) return when > 0 ? absl::InfiniteFuture() : absl::InfinitePast();
  return absl::UnixEpoch() + absl::Seconds(when);
}

util::Clock* TimedCall::SetClockForTesting(util::Clock* clock) {
  return TimedCallService::Get().SetClock(clock);
}

int64_t TimedCall::TimerPassesForTesting() { return TimedCallService::Get().passes(); }

}  // namespace thread
