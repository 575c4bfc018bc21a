#include "base/thread/fiber/fiber_thread_pool.h"

#include <pthread.h>

#include <algorithm>
#include <thread>
#include <utility>

#include "base/thread/fiber/channel.h"
#include "base/thread/fiber/fiber_check.h"
#include "base/thread/fiber/fiber_settings.h"
#include "base/util/time/clock.h"

namespace thread {
namespace internal {

// A pool thread that runs fibers preemptively, one at a time.
class CommonFiberThread {
 public:
  virtual ~CommonFiberThread() = default;
  virtual void Run() = 0;
  virtual void Stop() = 0;
};

class CommonFiberNoncooperativeThread : public CommonFiberThread {
 public:
  CommonFiberNoncooperativeThread(FiberThreadPool* pool, int stack_class)
      : pool_(pool), stack_class_(stack_class) {}

  ~CommonFiberNoncooperativeThread() override {
    quit_.Close();
    work_.Close();
    pool_->RemoveActive(this);
  }

  void Start() {
    // The stack class sorts workers for reuse; the OS thread keeps the
    // platform's default stack (glibc refuses stacks below 16 KiB).
    std::thread t([this] { Run(); });
    // "noncooperative-fiber", cut to the 15 characters the OS keeps.
    pthread_setname_np(t.native_handle(), std::string("noncooperative-fiber").substr(0, 15).c_str());
    t.detach();
  }

  void Run() override {
    while (true) {
      std::function<void()> work;
      bool quit = false;
      bool work_ok = false;
      bool quit_ok = false;
      int picked = Select({work_.OnRead(&work, &work_ok), quit_.OnRead(&quit, &quit_ok)});
      bool ok = picked == 0 ? work_ok : quit_ok;
      FIBER_CHECK_NAMED(ok, "ok", "thread::Select() failed to read message.");
      if (picked == 1) break;
      work();
      pool_->ReturnToIdle(this);
      pool_->MaybeStartReaper();
      work = nullptr;
    }
    delete this;
  }

  void Stop() override { quit_.Write(true); }

  Channel<std::function<void()>>& work_channel() { return work_; }

 private:
  friend class thread::FiberThreadPool;

  FiberThreadPool* pool_;
  const int stack_class_;
  absl::Time idle_deadline_;
  std::list<CommonFiberNoncooperativeThread*>::iterator position_;
  Channel<std::function<void()>> work_{0};
  Channel<bool> quit_{0};
};

}  // namespace internal

FiberThreadPool* FiberThreadPool::Default() {
  static FiberThreadPool* const pool =
      new FiberThreadPool("default-preemptive-thread-pool", Settings{});
  return pool;
}

FiberThreadPool::FiberThreadPool(std::string name, Settings settings, util::Clock* clock)
    : name_(std::move(name)),
      settings_(settings),
      clock_(clock != nullptr ? clock : util::Clock::RealClock()) {}

FiberThreadPool::~FiberThreadPool() {
  {
    absl::MutexLock l(&reaper_mu_);
    stopping_ = true;
  }
  {
    std::lock_guard<std::mutex> l(reaper_thread_mu_);
    no_more_reapers_ = true;
    if (reaper_thread_.joinable()) reaper_thread_.join();
  }
  // Workers still finishing their last work turn idle on their own; stop
  // each one once it is, until none is left.
  std::unique_lock<std::mutex> l(lock_);
  while (true) {
    for (ThreadList& list : thread_lists_) {
      while (!list.idle.empty()) {
        Worker* w = list.idle.front();
        list.idle.pop_front();
        --list.num_idle;
        idle_total_.fetch_sub(1, std::memory_order_acq_rel);
        ++list.num_active;
        ++active_total_;
        w->position_ = list.active.insert(list.active.end(), w);
        w->Stop();
      }
    }
    if (active_total_ == 0) break;
    state_changed_.wait(l);
  }
}

int FiberThreadPool::StackClass(int64_t stack_size) {
  int64_t s = stack_size;
  if (s == 0) {
    s = fiber_settings::default_stack_size != 0 ? fiber_settings::default_stack_size : 0x1E8000;
  }
  s = std::clamp<int64_t>(s, 4096, 65536);
  int k = 0;
  while ((int64_t{4096} << k) < s) ++k;
  return k;
}

void FiberThreadPool::Run(int64_t stack_size, std::function<void()> fn) {
  int k = StackClass(stack_size);
  Worker* w = Acquire(k);
  if (w == nullptr) {
    w = new Worker(this, k);
    Add(w);
    w->Start();
  }
  w->work_channel().Write(std::move(fn));
}

FiberThreadPool::Worker* FiberThreadPool::Acquire(int stack_class) {
  std::lock_guard<std::mutex> l(lock_);
  ThreadList& list = thread_lists_[stack_class];
  if (list.idle.empty()) return nullptr;
  Worker* w = list.idle.front();
  list.idle.pop_front();
  --list.num_idle;
  FIBER_CHECK_NAMED(list.num_idle >= 0, "thread_list->num_idle >= 0", "corrupt thread_list");
  idle_total_.fetch_sub(1, std::memory_order_acq_rel);
  ++list.num_active;
  ++active_total_;
  w->position_ = list.active.insert(list.active.end(), w);
  NotifyStateChangeLocked();
  return w;
}

void FiberThreadPool::Add(Worker* w) {
  std::lock_guard<std::mutex> l(lock_);
  ThreadList& list = thread_lists_[w->stack_class_];
  w->position_ = list.active.insert(list.active.begin(), w);
  ++list.num_active;
  ++active_total_;
  NotifyStateChangeLocked();
}

void FiberThreadPool::ReturnToIdle(Worker* w) {
  {
    std::lock_guard<std::mutex> l(lock_);
    ThreadList& list = thread_lists_[w->stack_class_];
    list.active.erase(w->position_);
    --list.num_active;
    FIBER_CHECK_NAMED(list.num_active >= 0, "thread_list->num_active >= 0", "corrupt thread_list");
    --active_total_;
    ++list.num_idle;
    idle_total_.fetch_add(1, std::memory_order_acq_rel);
    w->position_ = list.idle.insert(list.idle.begin(), w);
    w->idle_deadline_ = Now() + settings_.idle_timeout;
    NotifyStateChangeLocked();
  }
}

void FiberThreadPool::RemoveActive(Worker* w) {
  {
    std::lock_guard<std::mutex> l(lock_);
    ThreadList& list = thread_lists_[w->stack_class_];
    list.active.erase(w->position_);
    --list.num_active;
    FIBER_CHECK_NAMED(list.num_active >= 0, "thread_list_->num_active >= 0",
                      "corrupt thread_list_");
    --active_total_;
    NotifyStateChangeLocked();
  }
}

void FiberThreadPool::MaybeStartReaper() {
  if (idle_total_.load(std::memory_order_acquire) < settings_.min_idle_threads) return;
  if (periodic_release_thread_running_.exchange(true, std::memory_order_acq_rel)) return;
  std::lock_guard<std::mutex> l(reaper_thread_mu_);
  if (no_more_reapers_) {
    periodic_release_thread_running_.store(false, std::memory_order_release);
    return;
  }
  // The previous reaper cleared the flag as its last step: joining is quick.
  if (reaper_thread_.joinable()) reaper_thread_.join();
  reaper_thread_ = std::thread([this] { Reaper(); });
  std::string name = (name_ + "-fiber_thread_reaper").substr(0, 15);
  pthread_setname_np(reaper_thread_.native_handle(), name.c_str());
}

bool FiberThreadPool::ReleaseIdleThreads(absl::Time now) {
  bool released = false;
  std::lock_guard<std::mutex> l(lock_);
  for (ThreadList& list : thread_lists_) {
    const int32_t n = list.num_idle;
    const int32_t limit = std::max(settings_.min_idle_threads,
                                   static_cast<int32_t>(static_cast<float>(n) * settings_.release_factor));
    while (list.num_idle > limit) {
      Worker* w = list.idle.back();  // idle longest
      if (w->idle_deadline_ > now) break;
      list.idle.pop_back();
      --list.num_idle;
      idle_total_.fetch_sub(1, std::memory_order_acq_rel);
      ++list.num_active;
      ++active_total_;
      w->position_ = list.active.insert(list.active.end(), w);
      // The worker takes no pool lock before its select, so this completes.
      w->Stop();
      released = true;
    }
  }
  NotifyStateChangeLocked();
  return released;
}

void FiberThreadPool::Reaper() {
  FIBER_CHECK_NAMED(periodic_release_thread_running_.load(std::memory_order_acquire),
                    "periodic_release_thread_running_.load(std::memory_order_acquire)",
                    "wrong running_ flag value on start");
  bool earlier_pass_released_nothing = false;
  while (true) {
    bool released = ReleaseIdleThreads(Now());
    absl::Duration wait = settings_.recheck_after_release;
    bool last = false;
    if (!released) {
      last = earlier_pass_released_nothing;
      earlier_pass_released_nothing = true;
      wait = settings_.reaper_wait;
    }
    {
      std::lock_guard<std::mutex> l(lock_);
      ++reaper_passes_;
      NotifyStateChangeLocked();
    }
    if (last) break;
    absl::Time until = Now() + wait;
    absl::MutexLock l(&reaper_mu_);
    if (stopping_) break;
    clock_->AwaitWithDeadline(&reaper_mu_, absl::Condition(&stopping_), until);
    if (stopping_) break;
  }
  std::lock_guard<std::mutex> l(lock_);
  FIBER_CHECK_NAMED(periodic_release_thread_running_.exchange(false, std::memory_order_acq_rel),
                    "periodic_release_thread_running_.exchange( false, std::memory_order_acq_rel)",
                    "wrong running_ flag value on stop");
  NotifyStateChangeLocked();
}

int32_t FiberThreadPool::num_idle(int stack_class) {
  std::lock_guard<std::mutex> l(lock_);
  return thread_lists_[stack_class].num_idle;
}

int32_t FiberThreadPool::num_active(int stack_class) {
  std::lock_guard<std::mutex> l(lock_);
  return thread_lists_[stack_class].num_active;
}

int32_t FiberThreadPool::active_total() {
  std::lock_guard<std::mutex> l(lock_);
  return active_total_;
}

int64_t FiberThreadPool::reaper_passes() {
  std::lock_guard<std::mutex> l(lock_);
  return reaper_passes_;
}

absl::Time FiberThreadPool::Now() { return clock_->TimeNow(); }

void FiberThreadPool::NotifyStateChangeLocked() { state_changed_.notify_all(); }

FiberThreadPool::Snapshot FiberThreadPool::SnapshotLocked() {
  Snapshot snapshot;
  for (int k = 0; k < kStackClasses; ++k) {
    snapshot.idle[k] = thread_lists_[k].num_idle;
    snapshot.active[k] = thread_lists_[k].num_active;
  }
  snapshot.idle_total = idle_total_.load(std::memory_order_acquire);
  snapshot.active_total = active_total_;
  snapshot.reaper_running = periodic_release_thread_running_.load(std::memory_order_acquire);
  snapshot.reaper_passes = reaper_passes_;
  return snapshot;
}

void FiberThreadPool::AwaitState(const std::function<bool(const Snapshot&)>& pred) {
  std::unique_lock<std::mutex> l(lock_);
  while (!pred(SnapshotLocked())) state_changed_.wait(l);
}

}  // namespace thread
