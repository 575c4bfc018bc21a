#pragma once

// The per-collection counter behind client dedupe ids: 1 for the first
// created resource, then one more each time. Used on the collection's queue.

#include <cstdint>

namespace meetings {

class DedupeCounter {
 public:
  // The current value; the next call returns one more.
  int64_t take() { return next_++; }
  int64_t current() const { return next_; }
  void advance() { ++next_; }

 private:
  int64_t next_ = 1;
};

}  // namespace meetings
