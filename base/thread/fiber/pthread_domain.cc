#include "base/thread/fiber/pthread_domain.h"

#include <pthread.h>
#include <sched.h>
#include <semaphore.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <thread>

#include "absl/time/clock.h"
#include "base/thread/fiber/fiber_check.h"
#include "base/thread/fiber/fiber_counters.h"
#include "base/thread/fiber/fiber_settings.h"
#include "base/util/time/scheduling_state.h"

namespace thread {

using base::scheduling::BindCurrentThread;
using base::scheduling::DomainReschedule;
using base::scheduling::DomainWake;
using base::scheduling::kFlagRunsFiber;
using base::scheduling::kStartPbrDelta;
using base::scheduling::Scheduler;

namespace internal {
// The stack size a fiber asked for (defined with the fiber).
int64_t FiberStackSizeOf(void* fiber);
}  // namespace internal

// One operating-system thread of the domain. It runs its schedulable, and
// after that any unbound schedulable that the finished one hands its slot to.
class PthreadDomain::DomainThread {
 public:
  DomainThread(PthreadDomain* domain, Schedulable* s, int32_t stack_size)
      : domain_(domain), current_(s), stack_size_(stack_size) {
    if (sem_init(&wake_, 0, 0) != 0) errno = EINVAL;
  }
  ~DomainThread() { sem_destroy(&wake_); }

  static DomainThread* Of(Schedulable* s) { return static_cast<DomainThread*>(s->domain_data); }

  void Start() {
    // The OS keeps 15 characters of a thread name.
    std::string name = (domain_->name() + "-PDomainT").substr(0, 15);
    domain_->live_threads_.fetch_add(1, std::memory_order_acq_rel);
    // The thread may finish and delete this object at once.
    std::thread t([this] { Run(); });
    pthread_setname_np(t.native_handle(), name.c_str());
    t.detach();
  }

  void Signal() {
    if (sem_post(&wake_) != 0) errno = EINVAL;
  }

  // Parks until signalled; false when |deadline| passed first.
  bool Park(absl::Time deadline) {
    if (deadline == absl::InfiniteFuture()) {
      while (sem_wait(&wake_) != 0) {
        if (errno != EINTR) break;
      }
      return true;
    }
    timespec ts = absl::ToTimespec(std::max(deadline, absl::UnixEpoch()) - absl::UnixEpoch());
    while (true) {
      if (sem_timedwait(&wake_, &ts) == 0) return true;
      if (errno == EINTR) continue;
      break;
    }
    FIBER_CHECK_NAMED(errno == ETIMEDOUT, "errno == ETIMEDOUT", "unexpected wait exit");
    return false;
  }

 private:
  void Bind(Schedulable* s) {
    s->domain_data = this;
    FIBER_CHECK_NAMED(s->set_managed_flag(kSchedulableManagedFlagBound),
                      "schedulable->set_managed_flag( PthreadDomain::kSchedulableManagedFlagBound)",
                      "schedulable already bound");
    current_ = s;
  }

  void Run() {
    PthreadDomain* domain = domain_;
    Schedulable* s = current_;
    while (s != nullptr) {
      Bind(s);
      BindCurrentThread(s);
      s->entry(s->argument);
      BindCurrentThread(nullptr);
      // A finished schedulable never becomes runnable again; its slot goes on.
      s->AddToRunnableCount(kStartPbrDelta);
      Schedulable* next = DomainReschedule(s, /*keep_runnable=*/false);
      if (s->scheduler != nullptr) {
        s->scheduler->ReleaseSchedulable(s);
      } else {
        delete s;
      }
      s = nullptr;
      if (next != nullptr) {
        if (next->has_flag(kSchedulableManagedFlagBound)) {
          domain->RunSchedulable(next);
        } else {
          s = next;
        }
      }
    }
    delete this;
    domain->live_threads_.fetch_sub(1, std::memory_order_acq_rel);
  }

  PthreadDomain* domain_;
  Schedulable* current_;
  // The stack size the schedulable is entitled to. The thread keeps the
  // platform's default stack: glibc refuses stacks below 16 KiB and fiber
  // bodies are arbitrary code.
  const int32_t stack_size_;
  sem_t wake_;
};

PthreadDomain::PthreadDomain(std::string prefix, int32_t concurrency)
    : Domain(std::move(prefix), concurrency),
      default_stack_size_(static_cast<int32_t>(fiber_settings::default_stack_size)) {
  counters_ = std::make_shared<internal::PerDomainCounters>();
  AddToDomainList();
}

PthreadDomain::~PthreadDomain() {
  while (live_threads_.load(std::memory_order_acquire) != 0) sched_yield();
}

PthreadDomain::Schedulable* PthreadDomain::NewSchedulable(Scheduler* scheduler,
                                                          base::scheduling::EntryFunction entry,
                                                          void* argument) {
  FIBER_CHECK_NAMED(scheduler->domain() == this, "scheduler->domain() == this",
                    "scheduler from remote domain");
  Schedulable* s = scheduler->NewSchedulable(base::scheduling::kLeafKind);
  s->entry = entry;
  s->argument = argument;
  s->clear_flag(kFlagRunsFiber);
  return s;
}

int32_t PthreadDomain::ThreadStackSize(int64_t requested, int32_t domain_default) {
  int64_t size = requested > 0 ? requested : (domain_default > 0 ? domain_default : 0x1E8000);
  size = std::clamp<int64_t>(size, 4096, 65536);
  int64_t rounded = 4096;
  while (rounded < size) rounded <<= 1;
  return static_cast<int32_t>(rounded);
}

void PthreadDomain::RunSchedulable(Schedulable* s) {
  if (s->has_flag(kSchedulableManagedFlagBound)) {
    DomainThread::Of(s)->Signal();
    return;
  }
  int32_t stack_size = ThreadStackSize(
      s->has_flag(kFlagRunsFiber) ? internal::FiberStackSizeOf(s->argument) : 0, default_stack_size_);
  (new DomainThread(this, s, stack_size))->Start();
}

bool PthreadDomain::Wait(Schedulable* s, absl::Time deadline) {
  DomainThread* thread = DomainThread::Of(s);
  if (thread->Park(deadline)) return true;
  // Timed out: compete for a slot again, and report the timeout once one is
  // held.
  Schedulable* next = DomainWake(s, 1);
  if (next == nullptr) {
    thread->Park(absl::InfiniteFuture());
  } else if (next != s) {
    RunSchedulable(next);
    thread->Park(absl::InfiniteFuture());
  }
  return false;
}

bool PthreadDomain::SwitchTo(Schedulable* from, Schedulable* to, absl::Time deadline) {
  RunSchedulable(to);
  return Wait(from, deadline);
}

}  // namespace thread
