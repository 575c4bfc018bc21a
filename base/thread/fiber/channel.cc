#include "base/thread/fiber/channel.h"

namespace thread::internal {

void MarkWaiter(Waiter* w) {
  FIBER_CHECK_NAMED(w->sel->picked == -1, "c->sel->picked == -1", "Double-notifing selector");
  Unlink(w);
  w->sel->picked = w->index;
  w->sel->cv.Signal();
  w->sel->mu.Unlock();
}

Waiter* FindPartner(Waiter* head, Waiter* w) {
  if (head == nullptr) return nullptr;
  Waiter* q = head;
  do {
    if (q->sel != w->sel) {
      absl::Mutex* a = &q->sel->mu;
      absl::Mutex* b = &w->sel->mu;
      if (b < a) std::swap(a, b);
      a->Lock();
      b->Lock();
      if (q->sel->picked == -1 && w->sel->picked == -1) return q;
      b->Unlock();
      a->Unlock();
    }
    q = q->next;
  } while (q != head);
  return nullptr;
}

}  // namespace thread::internal
