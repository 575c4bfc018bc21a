#pragma once

#include <cstdint>

namespace combine {

// How many more values a subscriber asks for: none, a count, or unlimited.
// Sums that would overflow become unlimited; unlimited absorbs everything.
class Demand {
 public:
  static constexpr Demand none() { return Demand(0, false); }
  static constexpr Demand unlimited() { return Demand(0, true); }
  static constexpr Demand max(uint64_t count) { return Demand(count, false); }

  constexpr bool isUnlimited() const { return unlimited_; }
  constexpr bool isNone() const { return !unlimited_ && count_ == 0; }
  // The count; meaningless when unlimited.
  constexpr uint64_t count() const { return count_; }

  friend constexpr Demand operator+(Demand a, Demand b) {
    if (a.unlimited_ || b.unlimited_) return unlimited();
    if (a.count_ > UINT64_MAX - b.count_) return unlimited();
    return max(a.count_ + b.count_);
  }
  // One value delivered: unlimited stays unlimited, none stays none.
  constexpr Demand decremented() const {
    if (unlimited_ || count_ == 0) return *this;
    return max(count_ - 1);
  }
  friend constexpr bool operator==(Demand a, Demand b) {
    return a.unlimited_ == b.unlimited_ && (a.unlimited_ || a.count_ == b.count_);
  }

 private:
  constexpr Demand(uint64_t count, bool unlimited) : count_(count), unlimited_(unlimited) {}

  uint64_t count_;
  bool unlimited_;
};

}  // namespace combine
