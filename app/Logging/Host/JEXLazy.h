#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <utility>

// A value computed once, on first access, and then kept.
template <typename T>
class JEXLazy {
 public:
  explicit JEXLazy(std::function<T()> block) : block_(std::move(block)) {}

  const T& value() {
    std::call_once(once_, [this] {
      value_.emplace(block_ ? block_() : T{});
      block_ = nullptr;
    });
    return *value_;
  }

 private:
  std::once_flag once_;
  std::function<T()> block_;
  std::optional<T> value_;
};
