#pragma once

// A typed channel with a fixed buffer that can be closed. A write completes
// when a reader takes the value or the buffer has room; a read completes when
// a value is available, or reports not ok once the channel is closed and
// empty. Every read and write is a thread::Select case, so a caller can wait
// on several channels and events at once.
//
// Programming errors are fatal: writing to or closing a closed channel, and
// closing a channel that has blocked writers.

#include <cstddef>
#include <memory>
#include <utility>

#include "base/thread/fiber/channel_internal.h"
#include "base/thread/fiber/select.h"

namespace thread {

template <typename T>
class Channel {
 public:
  // |capacity| 0 makes an unbuffered (rendezvous) channel.
  explicit Channel(size_t capacity = 0)
      : state_(std::make_unique<internal::ChannelState<T>>(capacity)) {}

  // Blocks until the value is taken or buffered.
  void Write(T value) { Select({OnWrite(&value)}); }
  // Blocks until a value arrives (true) or the channel is closed and empty
  // (false, |value| untouched).
  bool Read(T* value) {
    bool ok = false;
    Select({OnRead(value, &ok)});
    return ok;
  }
  void Close() { state_->Close(); }

  // A read case: stores the value and whether one was read. Both must
  // outlive the Select call.
  Case OnRead(T* value, bool* ok) { return Case{state_->read_side(), value, ok}; }
  // A write case: moves *value into the channel if the case completes.
  Case OnWrite(T* value) {
    return Case{state_->write_side(), value,
                reinterpret_cast<void*>(&internal::ObjectOps<T>::MoveTransfer)};
  }
  // A write case that copies *value, which stays untouched.
  Case OnWriteCopy(const T* value) {
    return Case{state_->write_side(), const_cast<T*>(value),
                reinterpret_cast<void*>(&internal::ObjectOps<T>::CopyTransfer)};
  }

  size_t capacity() const { return state_->capacity(); }
  size_t buffered() { return state_->buffered(); }
  // Calls waiting on this channel (tests).
  int queued_readers() { return state_->queued_readers(); }
  int queued_writers() { return state_->queued_writers(); }

 private:
  std::unique_ptr<internal::ChannelState<T>> state_;
};

}  // namespace thread
