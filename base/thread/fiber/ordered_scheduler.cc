#include "base/thread/fiber/ordered_scheduler.h"

namespace thread {

using base::scheduling::kSlotKind;

OrderedScheduler::OrderedScheduler(base::scheduling::Domain* domain)
    : Scheduler(domain), mode_(kRoot) {
  MakeSlots();
}

OrderedScheduler::OrderedScheduler(base::scheduling::Scheduler* parent, int32_t num_slots)
    : Scheduler(parent, num_slots), mode_(kChild) {
  MakeSlots();
}

void OrderedScheduler::MakeSlots() {
  for (int32_t i = 0; i < num_slots(); ++i) {
    Schedulable* slot;
    if (parent() != nullptr) {
      slot = parent()->NewSchedulable(kSlotKind);
    } else {
      slot = new Schedulable();
      slot->kind = kSlotKind;
    }
    slot->owner = this;
    free_slots_.push_back(slot);
  }
}

OrderedScheduler::~OrderedScheduler() {
  for (Schedulable* slot : free_slots_) {
    if (slot->scheduler != nullptr) {
      slot->scheduler->ReleaseSchedulable(slot);
    } else {
      delete slot;
    }
  }
}

OrderedScheduler::Schedulable* OrderedScheduler::Enqueue(Schedulable* s) {
  std::lock_guard<std::mutex> l(lock_);
  s->next = nullptr;
  if (head_ == nullptr) {
    head_ = tail_ = s;
  } else if (mode_ == kChild) {
    s->next = head_;
    head_ = s;
  } else {
    tail_->next = s;
    tail_ = s;
  }
  ++runnable_;
  if (active_ >= num_slots()) return nullptr;
  ++active_;
  Schedulable* slot = free_slots_.back();
  free_slots_.pop_back();
  return slot;
}

OrderedScheduler::Schedulable* OrderedScheduler::PickNext(Schedulable* slot, Schedulable* prev,
                                                           bool requeue) {
  std::lock_guard<std::mutex> l(lock_);
  auto pop_head = [this] {
    Schedulable* h = head_;
    head_ = h->next;
    if (head_ == nullptr) tail_ = nullptr;
    h->next = nullptr;
    return h;
  };
  if (prev != nullptr && requeue) {
    if (head_ == nullptr) return prev;  // keeps the slot
    Schedulable* h = pop_head();
    prev->next = nullptr;
    if (head_ == nullptr) {
      head_ = tail_ = prev;
    } else {
      tail_->next = prev;
      tail_ = prev;
    }
    return h;
  }
  if (prev != nullptr) {
    int32_t before = runnable_--;
    if (active_ >= before) {  // nothing queued for this slot
      free_slots_.push_back(slot);
      --active_;
      return nullptr;
    }
  }
  if (head_ == nullptr) {
    // Only reachable if a slot is handed over without queued work.
    free_slots_.push_back(slot);
    --active_;
    return nullptr;
  }
  return pop_head();
}

int32_t OrderedScheduler::active() {
  std::lock_guard<std::mutex> l(lock_);
  return active_;
}

int32_t OrderedScheduler::runnable() {
  std::lock_guard<std::mutex> l(lock_);
  return runnable_;
}

int32_t OrderedScheduler::free_slots() {
  std::lock_guard<std::mutex> l(lock_);
  return static_cast<int32_t>(free_slots_.size());
}

std::vector<OrderedScheduler::Schedulable*> OrderedScheduler::QueueForTesting() {
  std::lock_guard<std::mutex> l(lock_);
  std::vector<Schedulable*> out;
  for (Schedulable* s = head_; s != nullptr; s = s->next) out.push_back(s);
  return out;
}

}  // namespace thread
