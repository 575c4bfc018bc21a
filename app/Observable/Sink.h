#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "app/Concurrency/LockfreeManagedAtomic.h"
#include "app/Concurrency/UnfairAtomic.h"
#include "app/Observable/ObservationToken.h"
#include "app/Observable/Observer.h"

namespace vantrel {

// An observer that forwards each value to a replaceable callback. send()
// fetches the callback under the box's lock and calls it with no lock held.
template <typename T>
class Sink : public Observer<T> {
 public:
  using CallbackPtr = std::shared_ptr<const ValueCallback<T>>;

  explicit Sink(ValueCallback<T> valueDidChange) : valueDidChange_(wrap(std::move(valueDidChange))) {}

  // The current callback; empty once it has been cleared.
  ValueCallback<T> valueDidChange() const {
    CallbackPtr cb = valueDidChange_.value();
    return cb ? *cb : ValueCallback<T>();
  }
  void setValueDidChange(ValueCallback<T> cb) { valueDidChange_.setValue(wrap(std::move(cb))); }
  UnfairAtomic<CallbackPtr>& valueDidChangeBox() { return valueDidChange_; }

  void send(const T& value) override {
    CallbackPtr cb = valueDidChange_.value();
    if (cb) (*cb)(value);
  }

 protected:
  // Drops the callback (and what it captured); later values are ignored.
  void clearValueDidChange() { valueDidChange_.setValue(nullptr); }

 private:
  static CallbackPtr wrap(ValueCallback<T> cb) {
    return cb ? std::make_shared<const ValueCallback<T>>(std::move(cb)) : nullptr;
  }

  UnfairAtomic<CallbackPtr> valueDidChange_;
};

// One subscriber of an observable and its token. Releasing the last
// reference ends deliveries without running onCancel; cancel() clears the
// callback and runs onCancel once.
template <typename T>
class Subscription : public Sink<T>, public ObservationToken {
 public:
  explicit Subscription(ValueCallback<T> valueDidChange) : Sink<T>(std::move(valueDidChange)) {}

  bool isCancelled() const override { return isCancelled_.value(); }

  std::function<void()> onCancel() const { return onCancel_.value(); }
  void setOnCancel(std::function<void()> onCancel) { onCancel_.setValue(std::move(onCancel)); }
  UnfairAtomic<std::function<void()>>& onCancelBox() { return onCancel_; }

  void cancel() override {
    if (isCancelled_.exchange(true)) return;
    finishCancel();
  }

 protected:
  // Claims the cancellation; false when someone else already did.
  bool claimCancel() { return !isCancelled_.exchange(true); }

  // Steps after the claim: drop the subscriber's callback, then run onCancel.
  void finishCancel() {
    this->clearValueDidChange();
    std::function<void()> onCancel;
    onCancel_.mutate([&](std::function<void()>& f) { std::swap(onCancel, f); });
    if (onCancel) onCancel();
  }

 private:
  LockfreeManagedAtomic<bool> isCancelled_{false};
  UnfairAtomic<std::function<void()>> onCancel_;
};

// A subscription that owns further tokens (the sources set up for it).
// Cancelling it, or releasing it uncancelled, cancels those tokens first.
template <typename T>
class ComposedSubscription : public Subscription<T> {
 public:
  explicit ComposedSubscription(ValueCallback<T> valueDidChange) : Subscription<T>(std::move(valueDidChange)) {}

  ~ComposedSubscription() override {
    if (this->claimCancel()) cancelAssociatedAndFinish();
  }

  // A token added after the subscription was cancelled is cancelled at once,
  // so a source set up while a cancel raced with it is not left running.
  void addAssociatedToken(ObservationTokenPtr token) {
    if (!token) return;
    {
      std::lock_guard lock(tokensMutex_);
      if (!this->isCancelled()) {
        associatedTokens_.push_back(std::move(token));
        return;
      }
    }
    token->cancel();
  }

  void cancel() override {
    if (this->claimCancel()) cancelAssociatedAndFinish();
  }

 private:
  void cancelAssociatedAndFinish() {
    std::vector<ObservationTokenPtr> tokens;
    {
      std::lock_guard lock(tokensMutex_);
      tokens.swap(associatedTokens_);
    }
    for (auto& t : tokens) t->cancel();
    this->finishCancel();
  }

  std::mutex tokensMutex_;
  std::vector<ObservationTokenPtr> associatedTokens_;
};

}  // namespace vantrel
