#pragma once

#include <functional>
#include <mutex>
#include <utility>

// A value made once, on first use, by its block.
template <typename T>
class JEXLazy {
 public:
  explicit JEXLazy(std::function<T()> block) : block_(std::move(block)) {}
  // Starts with |value| and no block.
  JEXLazy(std::in_place_t, T value) : value_(std::move(value)) {}
  const T& value() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (block_) {
      value_ = block_();
      block_ = nullptr;
    }
    return value_;
  }

 private:
  std::mutex mutex_;
  std::function<T()> block_;
  T value_{};
};
