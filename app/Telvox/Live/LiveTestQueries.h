#pragma once

// Small producers for the live-collection tests.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/Async/Void.h"
#include "app/Telvox/Common/Event.h"
#include "platform/dispatch/DispatchQueue.h"

namespace telvox::testing {

// A live query over a vector, positioned by element offset.
template <typename T>
class VectorLiveQuery {
 public:
  using Element = T;
  using Index = size_t;

  explicit VectorLiveQuery(std::vector<T> items = {}) : items_(std::move(items)) {}

  size_t startIndex() const { return 0; }
  size_t endIndex() const { return items_.size(); }
  const T& operator[](size_t i) const { return items_.at(i); }
  size_t indexAfter(size_t i) const { return i + 1; }
  std::shared_ptr<Event<Void>> didChange() const { return didChange_; }

  void replace(std::vector<T> items) {
    items_ = std::move(items);
    didChange_->notify();
  }

 private:
  std::vector<T> items_;
  std::shared_ptr<Event<Void>> didChange_ = std::make_shared<Event<Void>>();
};

// A window over the leading part of a fixed result that grows on the main
// queue, as store-backed windows do.
template <typename T>
class GrowingWindow : public std::enable_shared_from_this<GrowingWindow<T>> {
 public:
  using Element = T;
  using Index = int64_t;

  GrowingWindow(std::vector<T> all, int64_t initialSize) : all_(std::move(all)), size_(clamp(initialSize)) {}

  int64_t startIndex() const { return 0; }
  int64_t endIndex() const { return size_; }
  const T& operator[](int64_t i) const { return all_.at(static_cast<size_t>(i)); }
  int64_t indexAfter(int64_t i) const { return i + 1; }
  std::shared_ptr<Event<Void>> didChange() const { return didChange_; }
  int64_t allItemsCount() const { return static_cast<int64_t>(all_.size()); }

  void loadMore(int64_t count) {
    if (count == 0) return;
    platform::dispatch::DispatchQueue::main()->async([weak = this->weak_from_this(), count] {
      auto self = weak.lock();
      if (!self) return;
      self->size_ = self->clamp(self->size_ + count);
      self->didChange_->notify();
    });
  }

 private:
  int64_t clamp(int64_t n) const { return std::max<int64_t>(0, std::min<int64_t>(n, all_.size())); }

  std::vector<T> all_;
  int64_t size_;
  std::shared_ptr<Event<Void>> didChange_ = std::make_shared<Event<Void>>();
};

// An observer object for Event subscriptions.
struct Observer {
  int calls = 0;
};

}  // namespace telvox::testing
