#include "base/thread/fiber/scheduling.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "absl/base/internal/thread_identity.h"
#include "base/thread/fiber/fiber_check.h"
#include "base/util/time/scheduling_state.h"

namespace base::scheduling {
namespace {

std::mutex& DomainListMutex() {
  static std::mutex* const mu = new std::mutex();
  return *mu;
}
std::vector<Domain*>& DomainList() {
  static auto* const list = new std::vector<Domain*>();
  return *list;
}

// Actions deferred to the end of the current scheduling operation.
thread_local std::vector<std::pair<void (*)(void*), void*>> tls_deferred;

ThreadSchedulingState& State() { return CurrentThreadSchedulingState(); }

void BeginOperation() { State().operation_flags |= kInSchedulingOperation; }

// Ends the outermost operation: runs the deferred actions. Returns the
// calling thread's bound schedulable when it must switch to it.
Schedulable* EndOperation() {
  ThreadSchedulingState& st = State();
  if (st.operation_flags & kRunningDeferredActions) return nullptr;  // nested end
  if (!(st.operation_flags & kDeferredActionsPending)) {
    bool must_switch = st.operation_flags & kMustSwitch;
    st.operation_flags = 0;
    return must_switch ? st.bound.load(std::memory_order_relaxed) : nullptr;
  }
  st.operation_flags |= kRunningDeferredActions;
  while (!tls_deferred.empty()) {
    auto [f, a] = tls_deferred.back();
    tls_deferred.pop_back();
    ++st.rescheduling_disabled_depth;
    f(a);
    --st.rescheduling_disabled_depth;
  }
  bool must_switch = st.operation_flags & kMustSwitch;
  st.operation_flags = 0;
  return must_switch ? st.bound.load(std::memory_order_relaxed) : nullptr;
}

// The rescheduling walk, inside an operation.
Schedulable* RescheduleWalk(Schedulable* s, bool keep_runnable) {
  Schedulable* slot;
  Schedulable* prev;
  if (s->kind == kSlotKind) {
    slot = s;
    prev = nullptr;
  } else {
    FIBER_CHECK_NAMED(s->managing_slot != Slot::NullSlot(),
                      "prev->managing_slot != Slot::NullSlot()",
                      "Attempt to reschedule without a slot (inside PBR?).");
    slot = s->managing_slot;
    prev = s;
    s->managing_slot = Slot::NullSlot();
  }
  bool keep = keep_runnable;
  bool requeue = keep_runnable;
  bool count_prev = true;  // step 2 applies at the next PickNext
  while (true) {
    Scheduler* owner = slot->owner;
    if (count_prev && prev != nullptr && !keep) {
      int32_t old = prev->AddToRunnableCount(static_cast<uint32_t>(-1));
      requeue = old > 0;  // woken while it ran
    }
    count_prev = true;
    Schedulable* x = owner->PickNext(slot, prev, requeue);
    if (x != nullptr) {
      x->managing_slot = slot;
      prev = nullptr;
      requeue = false;
      keep = false;
      if (x->kind == kSlotKind) {
        slot = x;  // descend into the child scheduler
        continue;
      }
      return x;
    }
    if (slot->scheduler != nullptr) {
      // The child gave its slot up: climb to the parent's slot.
      prev = slot;
      Schedulable* parent_slot = slot->managing_slot;
      slot->managing_slot = Slot::NullSlot();
      slot = parent_slot;
      requeue = false;
      keep = false;
      continue;
    }
    // A root slot: idle unless it was woken meanwhile.
    int32_t old = slot->AddToRunnableCount(static_cast<uint32_t>(-1));
    if (old > 0) {
      prev = nullptr;
      requeue = false;
      count_prev = false;
      continue;
    }
    return nullptr;
  }
}

}  // namespace

int32_t Schedulable::AddToRunnableCount(uint32_t n) {
  return runnable_count.fetch_add(static_cast<int32_t>(n), std::memory_order_acq_rel);
}

Domain* DomainOf(const Schedulable* s) {
  if (s->scheduler != nullptr) return s->scheduler->domain();
  return s->owner->domain();
}

// Domain -------------------------------------------------------------------

namespace {

void StartPbrDowncall(Schedulable* s) { DomainOf(s)->DomainStartPBR(s); }
void EndPbrDowncall(Schedulable* s) { DomainOf(s)->EndPBR(s); }
void WakeDowncall(Schedulable* s) {
  ThreadSchedulingState& st = State();
  ++st.rescheduling_disabled_depth;
  Schedulable* next = DomainWake(s, 1);
  if (next != nullptr) DomainOf(next)->RunSchedulable(next);
  --st.rescheduling_disabled_depth;
}
const SchedulingDowncalls kDowncalls = {&StartPbrDowncall, &EndPbrDowncall, &DomainYield,
                                        &WakeDowncall};

}  // namespace

Domain::Domain(std::string name, int32_t concurrency)
    : name_(std::move(name)), concurrency_(concurrency) {
  // The hooks reach domains only through bound threads, and binding needs a
  // domain: installing here is early enough.
  InstallSchedulingDowncalls(&kDowncalls);
}

Domain::~Domain() {
  std::lock_guard<std::mutex> l(DomainListMutex());
  auto& list = DomainList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void Domain::AddToDomainList() {
  std::lock_guard<std::mutex> l(DomainListMutex());
  DomainList().push_back(this);
}

int DomainCount() {
  std::lock_guard<std::mutex> l(DomainListMutex());
  return static_cast<int>(DomainList().size());
}

void Domain::SetRootScheduler(Scheduler* root) {
  FIBER_CHECK_NAMED(root_scheduler_ == nullptr, "!root_scheduler_",
                    "domain already has a root scheduler");
  root_scheduler_ = root;
}

void Domain::DomainStartPBR(Schedulable* s) {
  FIBER_CHECK_NAMED(absl::base_internal::CurrentThreadIdentityIfPresent() != nullptr,
                    "SchedulingGuard::DisableRescheduling()",
                    "Unexpected DomainStartPBR call: no thread identity.");
  ThreadSchedulingState& st = State();
  ++st.rescheduling_disabled_depth;
  s->AddToRunnableCount(kStartPbrDelta);
  Schedulable* next = DomainReschedule(s, /*keep_runnable=*/false);
  if (next != nullptr) DomainOf(next)->RunSchedulable(next);
}

void Domain::EndPBR(Schedulable* s) {
  Schedulable* next = DomainObservedWakeup(s);
  if (next == nullptr) {
    Wait(s, absl::InfiniteFuture());
  } else if (next != s) {
    SwitchTo(s, next, absl::InfiniteFuture());
  }
  --State().rescheduling_disabled_depth;
}

// Scheduler ----------------------------------------------------------------

Scheduler::Scheduler(Domain* domain)
    : domain_(domain), parent_(nullptr), depth_(0), num_slots_(domain->concurrency()) {
  domain->SetRootScheduler(this);
}

Scheduler::Scheduler(Scheduler* parent, int32_t num_slots)
    : domain_(parent->domain()), parent_(parent), depth_(parent->depth() + 1),
      num_slots_(num_slots) {
  FIBER_CHECK_NAMED(parent->num_slots() >= num_slots_, "parent->num_slots() >= num_slots_",
                    "child scheduler has more slots than its parent");
  parent->Ref();
}

Scheduler::~Scheduler() {
  if (parent_ != nullptr) parent_->Unref();
}

Schedulable* Scheduler::NewSchedulable(int32_t kind) {
  Ref();
  auto* s = new Schedulable();
  s->kind = kind;
  s->scheduler = this;
  return s;
}

void Scheduler::ReleaseSchedulable(Schedulable* s) {
  delete s;
  Unref();
}

void Scheduler::Shutdown() {
  shut_down_.store(true, std::memory_order_release);
  OnShutdown();
  Unref();
}

void Scheduler::Ref() { refs_.fetch_add(1, std::memory_order_relaxed); }

void Scheduler::Unref() {
  if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) RunOrDefer(&Scheduler::Destroy, this);
}

void Scheduler::Destroy(void* scheduler) { delete static_cast<Scheduler*>(scheduler); }

// Downcalls ------------------------------------------------------------------

Schedulable* DomainWake(Schedulable* s, int32_t n) {
  BeginOperation();
  Schedulable* result = nullptr;
  uint32_t amount = static_cast<uint32_t>(n);
  while (s != nullptr) {
    int32_t old = s->AddToRunnableCount(amount);
    int32_t now = static_cast<int32_t>(static_cast<uint32_t>(old) + amount);
    if (old >= 0 || now < 0) break;  // was runnable already, or still blocked
    if (s->scheduler == nullptr) {
      // A root slot became runnable: fill it.
      result = RescheduleWalk(s, /*keep_runnable=*/false);
      break;
    }
    s = s->scheduler->Enqueue(s);
    amount = 1;
  }
  Schedulable* must_switch = EndOperation();
  if (must_switch != nullptr) {
    if (result != nullptr) DomainOf(result)->RunSchedulable(result);
    return must_switch;
  }
  return result;
}

Schedulable* DomainReschedule(Schedulable* s, bool keep_runnable) {
  BeginOperation();
  Schedulable* result = RescheduleWalk(s, keep_runnable);
  ThreadSchedulingState& st = State();
  if ((st.operation_flags & kRunningDeferredActions) && result != nullptr &&
      result == st.bound.load(std::memory_order_relaxed)) {
    st.operation_flags |= kMustSwitch;
    result = nullptr;
  }
  Schedulable* must_switch = EndOperation();
  if (must_switch != nullptr) {
    if (result != nullptr) DomainOf(result)->RunSchedulable(result);
    return must_switch;
  }
  return result;
}

bool DomainYield(bool keep_runnable, absl::Time deadline) {
  ThreadSchedulingState& st = State();
  Schedulable* self = st.bound.load(std::memory_order_relaxed);
  ++st.rescheduling_disabled_depth;
  Domain* domain = DomainOf(self);
  domain->OnYield(self);
  FIBER_CHECK_NAMED(self->managing_slot != Slot::NullSlot(),
                    "prev->managing_slot != Slot::NullSlot()",
                    "Attempt to reschedule without a slot (inside PBR?).");
  Schedulable* next = DomainReschedule(self, keep_runnable);
  bool ok = true;
  if (next == nullptr) {
    ok = domain->Wait(self, deadline);
  } else if (next != self) {
    ok = domain->SwitchTo(self, next, deadline);
  }
  --st.rescheduling_disabled_depth;
  return ok;
}

Schedulable* DomainObservedWakeup(Schedulable* s) {
  FIBER_CHECK_NAMED(s->runnable_count.load(std::memory_order_relaxed) < kSynchronizeBlockMinCount,
                    "woken->runnable_count.load(std::memory_order_relaxed) < "
                    "kSynchronizeBlockMinCount",
                    "unmatched DomainObservedWakeup()");
  return DomainWake(s, kEndPbrWake);
}

void RunOrDefer(void (*f)(void*), void* a) {
  ThreadSchedulingState& st = State();
  if (st.operation_flags & kInSchedulingOperation) {
    tls_deferred.emplace_back(f, a);
    st.operation_flags |= kDeferredActionsPending;
    return;
  }
  ++st.rescheduling_disabled_depth;
  f(a);
  --st.rescheduling_disabled_depth;
}

}  // namespace base::scheduling
