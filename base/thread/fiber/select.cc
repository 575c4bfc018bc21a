#include "base/thread/fiber/select.h"

#include <atomic>
#include <random>

#include "absl/container/inlined_vector.h"
#include "base/thread/fiber/fiber_check.h"
#include "base/util/time/clock.h"

namespace thread {
namespace internal {

Selectable::~Selectable() = default;

void Enqueue(Waiter** head, Waiter* w) {
  w->queued_on = head;
  if (*head == nullptr) {
    w->prev = w->next = w;
    *head = w;
    return;
  }
  Waiter* first = *head;
  Waiter* last = first->prev;
  w->prev = last;
  w->next = first;
  last->next = w;
  first->prev = w;
}

void Unlink(Waiter* w) {
  Waiter** head = w->queued_on;
  if (head == nullptr) return;
  if (w->next == w) {
    *head = nullptr;
  } else {
    w->prev->next = w->next;
    w->next->prev = w->prev;
    if (*head == w) *head = w->next;
  }
  w->prev = w->next = nullptr;
  w->queued_on = nullptr;
}

bool PickIfUnpicked(Waiter* w) {
  if (w->sel->picked != -1) return false;
  w->sel->picked = w->index;
  w->sel->cv.Signal();
  return true;
}

namespace {

std::atomic<uint32_t>& RandomState() {
  static std::atomic<uint32_t> state{[] {
    std::random_device rd;
    uint32_t seed = rd();
    return seed != 0 ? seed : 1u;
  }()};
  return state;
}

}  // namespace

uint32_t NextSelectRandom() {
  auto& state = RandomState();
  // A lost update under contention only changes the order.
  uint32_t s = state.load(std::memory_order_relaxed);
  s = (s << 1) ^ ((s & 0x80000000u) ? 0x400007u : 0u);
  state.store(s, std::memory_order_relaxed);
  return s;
}

void SelectOrder(int n, int32_t* order) {
  order[0] = 0;
  for (int i = 1; i < n; ++i) {
    uint32_t j = NextSelectRandom() % static_cast<uint32_t>(i + 1);
    order[i] = order[j];
    order[j] = i;
  }
}

bool ClockBlock(util::Clock* clock, absl::Time deadline, Selector* sel) {
  absl::MutexLock l(&sel->mu);
  if (clock == nullptr || clock == util::Clock::RealClock() ||
      deadline == absl::InfiniteFuture()) {
    while (sel->picked == -1) {
      bool timed_out = sel->cv.WaitWithDeadline(&sel->mu, deadline);
      if (timed_out && sel->picked == -1) sel->picked = sel->num_cases;
    }
  } else {
    struct Picked {
      const Selector* sel;
      bool operator()() const { return sel->picked != -1; }
    } picked{sel};
    if (!clock->AwaitWithDeadline(&sel->mu, absl::Condition(&picked), deadline)) {
      sel->picked = sel->num_cases;
    }
  }
  return sel->picked < sel->num_cases;
}

}  // namespace internal

int Select(absl::Span<const Case> cases, absl::Time deadline, util::Clock* clock) {
  FIBER_CHECK_NAMED(cases.size() > 0U, "cases.size() > 0U", "No cases provided");
  const int n = static_cast<int>(cases.size());
  internal::Selector sel;
  sel.num_cases = n;
  absl::InlinedVector<internal::Waiter, 4> waiters(n);
  absl::InlinedVector<int32_t, 4> order(n);
  internal::SelectOrder(n, order.data());
  for (int k = 0; k < n; ++k) {
    waiters[k].c = &cases[order[k]];
    waiters[k].index = order[k];
    waiters[k].sel = &sel;
  }

  const bool poll_only = deadline == absl::InfinitePast();
  int queued = 0;  // waiters 0 .. queued-1 may be queued on their selectables
  bool completed = false;
  for (int k = 0; k < n; ++k) {
    if (waiters[k].c->selectable->TryCompleteOrWait(&waiters[k], !poll_only)) {
      completed = true;
      break;
    }
    if (!poll_only) queued = k + 1;
  }
  if (!completed && !poll_only) internal::ClockBlock(clock, deadline, &sel);

  int32_t picked;
  {
    absl::MutexLock l(&sel.mu);
    picked = sel.picked;
  }
  // The picked waiter was unlinked by whoever completed it; withdrawing it
  // too is a no-op that keeps a stray link from outliving this call.
  for (int k = 0; k < queued; ++k) waiters[k].c->selectable->Withdraw(&waiters[k]);
  return picked >= 0 && picked < n ? picked : -1;
}

}  // namespace thread
