#pragma once

// Watchdogs: a thread that registers one promises to call Alive() at least
// once per timeout. The liveness watcher's periodic check finds watchdogs
// whose thread fell silent (with four seconds of grace) and runs their expiry
// callback, or, without one, reports the thread with its stack and stops the
// process.

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "absl/synchronization/mutex.h"
#include "absl/time/time.h"

namespace util {
class Clock;
}  // namespace util

namespace thread {

// Writes all of |text| to stderr with write(2) alone: safe in a signal
// handler and on a thread that may be stuck in the allocator.
void WriteStderr(std::string_view text);

class Watchdog;
class WatchdogList;

namespace internal {

// What the check reads of one watchdog.
struct WatchdogRecord {
  std::atomic<int64_t> last_alive_ns{0};
  std::atomic<uint8_t> paused{0};  // bit 0
  uint32_t thread_id = 0;          // the watched thread's number in the registry
  pthread_t pthread{};
  // The expiry callback and the shared owner that keeps it alive while it
  // runs; null: report and stop the process.
  std::shared_ptr<std::function<void(Watchdog&)>> callback;
  Watchdog* owner = nullptr;
  std::atomic<uint32_t> fired{0};  // the checking thread's number; 0 = not fired
  uint32_t generation = 0;
  uint32_t index = 0;  // position in the list (a hint)
  std::string name;
  int64_t timeout_ns = 0;
  std::string expiry_message;
};

}  // namespace internal

class Watchdog {
 public:
  using ExpiryCallback = std::function<void(Watchdog&)>;

  // Watches the calling thread from now on. Without |on_expiry| an expired
  // watchdog stops the process. |list| null: the process-wide list.
  Watchdog(std::string name, absl::Duration timeout, ExpiryCallback on_expiry = nullptr,
           WatchdogList* list = nullptr);
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;
  // Unregisters; waits for an expiry callback of this watchdog that runs on
  // another thread. Must not be called from its own callback.
  ~Watchdog();

  // The watched thread is making progress.
  void Alive();
  // A paused watchdog never expires.
  void Pause();
  void Resume();

  const std::string& name() const { return record_->name; }
  absl::Duration timeout() const { return absl::Nanoseconds(record_->timeout_ns); }
  absl::Time last_alive() const;

 private:
  friend class WatchdogList;
  WatchdogList* list_;
  std::shared_ptr<internal::WatchdogRecord> record_;
};

class WatchdogList {
 public:
  // Grace added to every timeout.
  static constexpr absl::Duration kGrace = absl::Seconds(4);

  static WatchdogList* Default();

  // |clock| (null: real time) supplies the times of Alive() and the check.
  explicit WatchdogList(util::Clock* clock = nullptr);
  WatchdogList(const WatchdogList&) = delete;
  WatchdogList& operator=(const WatchdogList&) = delete;

  // The watchdog check: see the file comment. Expiry callbacks run without
  // any lock held.
  void Check();

  // Checks are skipped while suspended (nestable).
  void Suspend();
  void Resume();

  util::Clock* clock() const { return clock_; }
  int size();
  // Checks that got past an empty or suspended list.
  int64_t checks_run();
  // Blocks until |n| checks have run (tests).
  void WaitForChecks(int64_t n);

  // The report line of an expired watchdog (without the stack dump).
  static std::string FormatExpiry(const internal::WatchdogRecord& record, absl::Time now,
                                  absl::Time cached_now, const absl::TimeZone& zone);

 private:
  friend class Watchdog;
  struct Collected {
    std::shared_ptr<internal::WatchdogRecord> record;
    uint32_t index;
    uint32_t generation;
    std::shared_ptr<std::function<void(Watchdog&)>> callback;
  };

  void Register(const std::shared_ptr<internal::WatchdogRecord>& record);
  void Unregister(const std::shared_ptr<internal::WatchdogRecord>& record);
  [[noreturn]] void ReportAndStop(internal::WatchdogRecord& record, int64_t cached_now_ns)
      ABSL_EXCLUSIVE_LOCKS_REQUIRED(mu_);
  int64_t NowNs();

  util::Clock* clock_;
  absl::Mutex mu_;
  absl::CondVar callbacks_done_;
  std::vector<std::shared_ptr<internal::WatchdogRecord>> records_ ABSL_GUARDED_BY(mu_);
  bool check_in_progress_ ABSL_GUARDED_BY(mu_) = false;
  int suspension_ ABSL_GUARDED_BY(mu_) = 0;
  std::atomic<int64_t> cached_now_ns_;
  uint32_t next_generation_ ABSL_GUARDED_BY(mu_) = 1;
  int64_t checks_run_ ABSL_GUARDED_BY(mu_) = 0;
  // Records whose callback runs now.
  std::vector<const internal::WatchdogRecord*> firing_ ABSL_GUARDED_BY(mu_);
};

}  // namespace thread
