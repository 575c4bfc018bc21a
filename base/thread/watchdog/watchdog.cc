#include "base/thread/watchdog/watchdog.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "absl/base/internal/raw_logging.h"
#include "absl/time/clock.h"
#include "base/thread/live_thread.h"
#include "base/thread/stack_dump.h"
#include "base/util/time/clock.h"

namespace thread {

void WriteStderr(std::string_view text) {
  while (!text.empty()) {
    ssize_t n = write(STDERR_FILENO, text.data(), text.size());
    if (n <= 0) return;
    text.remove_prefix(static_cast<size_t>(n));
  }
}

namespace {

uint32_t CallingThreadNumber() {
  LiveThread* self = LiveThread::Current();
  // The fired marker must not be 0.
  return self != nullptr ? static_cast<uint32_t>(self->thread_id()) : 0xFFFFFFFFu;
}

}  // namespace

// Watchdog -------------------------------------------------------------------

Watchdog::Watchdog(std::string name, absl::Duration timeout, ExpiryCallback on_expiry,
                   WatchdogList* list)
    : list_(list != nullptr ? list : WatchdogList::Default()),
      record_(std::make_shared<internal::WatchdogRecord>()) {
  record_->name = std::move(name);
  record_->timeout_ns = absl::ToInt64Nanoseconds(timeout);
  if (on_expiry) record_->callback = std::make_shared<ExpiryCallback>(std::move(on_expiry));
  record_->owner = this;
  LiveThread* self = LiveThread::Current();
  record_->thread_id = self != nullptr ? static_cast<uint32_t>(self->thread_id()) : 0;
  record_->pthread = pthread_self();
  record_->last_alive_ns.store(list_->NowNs(), std::memory_order_relaxed);
  list_->Register(record_);
}

Watchdog::~Watchdog() { list_->Unregister(record_); }

void Watchdog::Alive() { record_->last_alive_ns.store(list_->NowNs(), std::memory_order_relaxed); }

void Watchdog::Pause() { record_->paused.fetch_or(1, std::memory_order_relaxed); }

void Watchdog::Resume() { record_->paused.fetch_and(static_cast<uint8_t>(~1u), std::memory_order_relaxed); }

absl::Time Watchdog::last_alive() const {
  return absl::FromUnixNanos(record_->last_alive_ns.load(std::memory_order_relaxed));
}

// WatchdogList ---------------------------------------------------------------

WatchdogList* WatchdogList::Default() {
  static WatchdogList* const list = new WatchdogList();
  return list;
}

WatchdogList::WatchdogList(util::Clock* clock)
    : clock_(clock != nullptr ? clock : util::Clock::RealClock()), cached_now_ns_(NowNs()) {}

int64_t WatchdogList::NowNs() { return absl::ToUnixNanos(clock_->TimeNow()); }

void WatchdogList::Register(const std::shared_ptr<internal::WatchdogRecord>& record) {
  absl::MutexLock l(&mu_);
  record->generation = next_generation_++;
  record->index = static_cast<uint32_t>(records_.size());
  records_.push_back(record);
}

void WatchdogList::Unregister(const std::shared_ptr<internal::WatchdogRecord>& record) {
  absl::MutexLock l(&mu_);
  auto it = std::find(records_.begin(), records_.end(), record);
  if (it != records_.end()) {
    size_t i = static_cast<size_t>(it - records_.begin());
    records_[i] = records_.back();
    records_[i]->index = static_cast<uint32_t>(i);
    records_.pop_back();
  }
  // Its callback may still be running on the checking thread.
  while (std::find(firing_.begin(), firing_.end(), record.get()) != firing_.end()) {
    callbacks_done_.Wait(&mu_);
  }
}

void WatchdogList::Suspend() {
  absl::MutexLock l(&mu_);
  ++suspension_;
}

void WatchdogList::Resume() {
  absl::MutexLock l(&mu_);
  --suspension_;
}

int WatchdogList::size() {
  absl::MutexLock l(&mu_);
  return static_cast<int>(records_.size());
}

int64_t WatchdogList::checks_run() {
  absl::MutexLock l(&mu_);
  return checks_run_;
}

void WatchdogList::WaitForChecks(int64_t n) {
  struct Enough {
    const int64_t* checks;
    int64_t n;
    bool operator()() const { return *checks >= n; }
  } enough{&checks_run_, n};
  absl::MutexLock l(&mu_);
  mu_.Await(absl::Condition(&enough));
}

void WatchdogList::Check() {
  std::vector<Collected> collected;
  int64_t now;
  {
    absl::MutexLock l(&mu_);
    if (records_.empty() || suspension_ > 0) return;
    ++checks_run_;
    check_in_progress_ = true;
    now = cached_now_ns_.load(std::memory_order_relaxed);
    const uint32_t me = CallingThreadNumber();
    const int64_t grace = absl::ToInt64Nanoseconds(kGrace);
    for (uint32_t i = 0; i < records_.size(); ++i) {
      internal::WatchdogRecord& r = *records_[i];
      if ((r.paused.load(std::memory_order_relaxed) & 1) != 0) continue;
      if (r.fired.load(std::memory_order_relaxed) != 0) continue;
      int64_t deadline = r.last_alive_ns.load(std::memory_order_relaxed) + r.timeout_ns + grace;
      if (now <= deadline) continue;
      if (r.callback == nullptr) ReportAndStop(r, now);
      r.fired.store(me, std::memory_order_relaxed);
      collected.push_back(Collected{records_[i], i, r.generation, r.callback});
      firing_.push_back(&r);
    }
    check_in_progress_ = false;
  }
  cached_now_ns_.store(NowNs(), std::memory_order_relaxed);
  if (collected.empty()) return;

  for (Collected& c : collected) {
    (*c.callback)(*c.record->owner);
    c.record->last_alive_ns.store(now, std::memory_order_relaxed);  // re-arms it
  }

  absl::MutexLock l(&mu_);
  for (Collected& c : collected) {
    internal::WatchdogRecord* r = c.record.get();
    bool listed = c.index < records_.size() && records_[c.index] == c.record;
    if (!listed) listed = std::find(records_.begin(), records_.end(), c.record) != records_.end();
    if (listed && r->generation == c.generation) r->fired.store(0, std::memory_order_relaxed);
    firing_.erase(std::find(firing_.begin(), firing_.end(), r));
  }
  callbacks_done_.SignalAll();
}

std::string WatchdogList::FormatExpiry(const internal::WatchdogRecord& record, absl::Time now,
                                       absl::Time cached_now, const absl::TimeZone& zone) {
  absl::Time last_alive = absl::FromUnixNanos(record.last_alive_ns.load(std::memory_order_relaxed));
  absl::CivilSecond at = absl::ToCivilSecond(last_alive, zone);
  char buf[456];
  int n = snprintf(buf, sizeof(buf), "Watchdog: %s (pthread id: %x, tid: %u) expired; ",
                   record.name.c_str(), static_cast<unsigned>(record.pthread), record.thread_id);
  if (n < 0) n = 0;
  if (static_cast<size_t>(n) < sizeof(buf)) {
    snprintf(buf + n, sizeof(buf) - n,
             "Thread id %d last called Alive() %ds ago (%02d:%02d:%02d); timeout is %ds; "
             "cached_time_diff=%dms\n",
             static_cast<int>(record.thread_id),
             static_cast<int>(absl::ToInt64Seconds(now - last_alive)), at.hour(), at.minute(),
             at.second(), static_cast<int>(record.timeout_ns / 1000000000),
             static_cast<int>(absl::ToInt64Milliseconds(now - cached_now)));
  }
  return buf;
}

void WatchdogList::ReportAndStop(internal::WatchdogRecord& record, int64_t cached_now_ns) {
  const int id = static_cast<int>(record.thread_id);
  std::string message = FormatExpiry(record, clock_->TimeNow(), absl::FromUnixNanos(cached_now_ns),
                                     absl::LocalTimeZone());
  ABSL_RAW_LOG(ERROR, "%s", message.c_str());
  ABSL_RAW_LOG(ERROR, "Stack trace of thread %d:", id);
  bool found = false;
  bool without_stack = false;
  StackDumpOptions options;
  options.filter = [&](const LiveThread& t) { return static_cast<uint32_t>(t.thread_id()) == record.thread_id; };
  options.on_result = [&](const LiveThread& t, const ThreadStackResult* result) {
    found = true;
    if (result == nullptr) {
      without_stack = true;
      return;
    }
    FormatThreadStack(t, result, SymbolizeStacktrace(), &WriteStderr);
  };
  options.timeout_ms = 10000;
  DumpAllThreads(options);
  if (found) {
    ABSL_RAW_LOG(ERROR, "Stack dump of thread %d done.", id);
  } else {
    ABSL_RAW_LOG(ERROR, "Thread %d not found.", id);
  }
  if (without_stack) WriteStderr("Unable to extract user stack.\n");
  WriteStderr("Kernel stack unavailable.\n");
  record.expiry_message = message;
  ABSL_RAW_LOG(FATAL, "%s", message.c_str());
  __builtin_unreachable();
}

}  // namespace thread
