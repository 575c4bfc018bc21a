#pragma once

// The state behind a channel: a ring buffer of capacity values, the readers
// and writers queued on it, and its two selectable sides.

#include <cstddef>
#include <limits>
#include <new>
#include <utility>
#include <vector>

#include "absl/synchronization/mutex.h"
#include "base/thread/fiber/fiber_check.h"
#include "base/thread/fiber/select.h"

namespace thread::internal {

// With w->sel->mu held by the caller: w's case completes. Unlinks w from
// the channel list it is queued on, picks it, signals its caller and
// releases the selector mutex. A selector already picked is fatal.
void MarkWaiter(Waiter* w);

// Finds the first waiter queued on |head| that can pair with |w|: another
// call's, both calls without a case yet. Returns it with both selector
// mutexes held, or null with none held.
Waiter* FindPartner(Waiter* head, Waiter* w);

// Moves or copies a value between a case and the channel. Mode 0 constructs
// into raw storage, mode 1 assigns into an existing value.
using TransferFunction = void (*)(void* source, void* destination, int mode);

template <typename T>
struct ObjectOps {
  static void MoveTransfer(void* source, void* destination, int mode) {
    T* src = static_cast<T*>(source);
    if (mode == 0) {
      new (destination) T(std::move(*src));
    } else {
      *static_cast<T*>(destination) = std::move(*src);
    }
  }
  static void CopyTransfer(void* source, void* destination, int mode) {
    const T* src = static_cast<const T*>(source);
    if (mode == 0) {
      new (destination) T(*src);
    } else {
      *static_cast<T*>(destination) = *src;
    }
  }
};

template <typename T>
class ChannelState {
 public:
  explicit ChannelState(size_t capacity) : capacity_(capacity), rd_(this), wr_(this) {
    FIBER_CHECK_NAMED(capacity_ < std::numeric_limits<size_t>::max(),
                      "capacity_ < std::numeric_limits<size_t>::max()", "channel capacity too large");
    buffer_ = static_cast<T*>(::operator new((capacity_ + 1) * sizeof(T),
                                             std::align_val_t{alignof(T)}, std::nothrow));
    FIBER_CHECK_NAMED(buffer_ != nullptr,
                      "static_cast<T*>( ::operator new((capacity_ + 1) * sizeof(T), "
                      "std::align_val_t{alignof(T)}, std::nothrow))",
                      "channel buffer allocation failed");
  }
  ChannelState(const ChannelState&) = delete;
  ChannelState& operator=(const ChannelState&) = delete;

  ~ChannelState() {
    for (size_t i = 0; i < count_; ++i) Slot(head_ + i)->~T();
    ::operator delete(buffer_, std::align_val_t{alignof(T)});
  }

  void Close() {
    absl::MutexLock l(&mu_);
    FIBER_CHECK_NAMED(!closed_, "!closed_", "Calling Close() on closed channel");
    FIBER_CHECK_NAMED(waiting_writers_ == nullptr, "waiting_writers_ == nullptr",
                      "Calling Close() on channel with blocked writers");
    closed_ = true;
    std::vector<Waiter*> readers;
    if (Waiter* first = waiting_readers_) {
      Waiter* r = first;
      do {
        readers.push_back(r);
        r = r->next;
      } while (r != first);
    }
    for (Waiter* r : readers) {
      r->sel->mu.Lock();
      if (r->sel->picked == -1) {
        *static_cast<bool*>(r->c->data1) = false;
        MarkWaiter(r);
      } else {
        r->sel->mu.Unlock();
      }
    }
  }

  size_t capacity() const { return capacity_; }
  size_t buffered() {
    absl::MutexLock l(&mu_);
    return count_;
  }
  int queued_readers() {
    absl::MutexLock l(&mu_);
    return Length(waiting_readers_);
  }
  int queued_writers() {
    absl::MutexLock l(&mu_);
    return Length(waiting_writers_);
  }

  // Read side: a case carries the destination (T*) and the ok flag (bool*).
  class Rd : public Selectable {
   public:
    explicit Rd(ChannelState* ch) : ch_(ch) {}
    bool TryCompleteOrWait(Waiter* w, bool block) override { return ch_->TryRead(w, block); }
    void Withdraw(Waiter* w) override {
      absl::MutexLock l(&ch_->mu_);
      if (w->queued_on == &ch_->waiting_readers_) Unlink(w);
    }

   private:
    ChannelState* ch_;
  };

  // Write side: a case carries the source value and its transfer function.
  class Wr : public Selectable {
   public:
    explicit Wr(ChannelState* ch) : ch_(ch) {}
    bool TryCompleteOrWait(Waiter* w, bool block) override { return ch_->TryWrite(w, block); }
    void Withdraw(Waiter* w) override {
      absl::MutexLock l(&ch_->mu_);
      if (w->queued_on == &ch_->waiting_writers_) Unlink(w);
    }

   private:
    ChannelState* ch_;
  };

  Rd* read_side() { return &rd_; }
  Wr* write_side() { return &wr_; }

 private:
  static int Length(Waiter* head) {
    int n = 0;
    if (head != nullptr) {
      Waiter* w = head;
      do {
        ++n;
        w = w->next;
      } while (w != head);
    }
    return n;
  }

  T* Slot(size_t ring_position) {
    return capacity_ == 0 ? buffer_ : buffer_ + ring_position % capacity_;
  }
  static T* Destination(Waiter* r) { return static_cast<T*>(r->c->data0); }
  static bool* Ok(Waiter* r) { return static_cast<bool*>(r->c->data1); }
  static void Transfer(Waiter* w, void* destination, int mode) {
    reinterpret_cast<TransferFunction>(w->c->data1)(w->c->data0, destination, mode);
  }

  bool TryRead(Waiter* r, bool block) {
    absl::MutexLock l(&mu_);
    if (count_ > 0) {
      r->sel->mu.Lock();
      if (r->sel->picked != -1) {
        r->sel->mu.Unlock();
        return true;
      }
      T* value = Slot(head_);
      *Destination(r) = std::move(*value);
      value->~T();
      *Ok(r) = true;
      head_ = capacity_ == 0 ? 0 : (head_ + 1) % capacity_;
      --count_;
      MarkWaiter(r);
      // Room again: the first queued writer whose call has no case yet fills
      // it (the others withdraw their case themselves).
      if (Waiter* first = waiting_writers_) {
        Waiter* x = first;
        do {
          Waiter* next = x->next;
          x->sel->mu.Lock();
          if (x->sel->picked == -1) {
            Transfer(x, Slot(head_ + count_), 0);
            ++count_;
            MarkWaiter(x);
            break;
          }
          x->sel->mu.Unlock();
          x = next;
        } while (x != first);
      }
      return true;
    }
    if (Waiter* w = FindPartner(waiting_writers_, r)) {
      Transfer(w, Destination(r), 1);
      *Ok(r) = true;
      MarkWaiter(r);
      MarkWaiter(w);
      return true;
    }
    r->sel->mu.Lock();
    if (r->sel->picked != -1) {
      r->sel->mu.Unlock();
      return true;
    }
    if (closed_) {
      *Ok(r) = false;
      MarkWaiter(r);
      return true;
    }
    if (block) Enqueue(&waiting_readers_, r);
    r->sel->mu.Unlock();
    return false;
  }

  bool TryWrite(Waiter* w, bool block) {
    absl::MutexLock l(&mu_);
    FIBER_CHECK_NAMED(!closed_, "!ch->closed_", "Calling Write() on closed channel");
    if (Waiter* r = FindPartner(waiting_readers_, w)) {
      Transfer(w, Destination(r), 1);
      *Ok(r) = true;
      MarkWaiter(r);
      MarkWaiter(w);
      return true;
    }
    w->sel->mu.Lock();
    if (w->sel->picked != -1) {
      w->sel->mu.Unlock();
      return true;
    }
    if (count_ < capacity_) {
      Transfer(w, Slot(head_ + count_), 0);
      ++count_;
      MarkWaiter(w);
      return true;
    }
    if (block) Enqueue(&waiting_writers_, w);
    w->sel->mu.Unlock();
    return false;
  }

  Waiter* waiting_readers_ = nullptr;
  Waiter* waiting_writers_ = nullptr;
  const size_t capacity_;
  absl::Mutex mu_;
  T* buffer_ = nullptr;
  size_t head_ = 0;
  size_t count_ = 0;
  bool closed_ = false;
  Rd rd_;
  Wr wr_;
};

}  // namespace thread::internal
