#pragma once

#include <functional>
#include <memory>

namespace vantrel {

// A weak reference held by value.
template <typename T>
struct WeakRef {
  WeakRef() = default;
  explicit WeakRef(const std::shared_ptr<T>& object) : weak(object) {}

  std::shared_ptr<T> pointee() const { return weak.lock(); }
  bool expired() const { return weak.expired(); }

  std::weak_ptr<T> weak;
};

// Calls |callback| with its target while the target lives; the target is
// held weakly, so a timer or action holding this does not keep it alive.
template <typename T>
class WeakInvocationTarget {
 public:
  WeakInvocationTarget(const std::shared_ptr<T>& pointee, std::function<void(const std::shared_ptr<T>&)> callback)
      : pointee_(pointee), callback_(std::move(callback)) {}

  void invokeCallback() const {
    if (auto target = pointee_.lock()) {
      if (callback_) callback_(target);
    }
  }

  // A plain callback for timers and actions that invokes this target.
  std::function<void()> asAction() const {
    return [self = *this] { self.invokeCallback(); };
  }

  std::shared_ptr<T> pointee() const { return pointee_.lock(); }

 private:
  std::weak_ptr<T> pointee_;
  std::function<void(const std::shared_ptr<T>&)> callback_;
};

}  // namespace vantrel
