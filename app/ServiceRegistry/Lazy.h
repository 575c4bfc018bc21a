#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <utility>

// A value computed once, on first use, under a lock: concurrent first readers
// run the producing callback once and all get its value. The lock is not
// recursive: the callback must not read the same Lazy.
template <typename T>
class Lazy {
public:
    explicit Lazy(std::function<T()> block) : block_(std::move(block)) {}

    // A ready value; each read returns a copy of it.
    static Lazy withValue(T value) {
        return Lazy([value = std::move(value)]() { return value; });
    }

    Lazy(const Lazy&) = delete;
    Lazy& operator=(const Lazy&) = delete;

    T get() const {
        std::lock_guard guard(lock_);
        if (!value_) value_.emplace(block_());
        return *value_;
    }

    bool isInitialized() const {
        std::lock_guard guard(lock_);
        return value_.has_value();
    }

private:
    std::function<T()> block_;  // kept after the first read
    mutable std::mutex lock_;
    mutable std::optional<T> value_;  // empty: uninitialized
};
