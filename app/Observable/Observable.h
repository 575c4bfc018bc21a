#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/Concurrency/UnfairAtomic.h"
#include "app/Observable/ObservationToken.h"
#include "app/Observable/Observer.h"
#include "app/Observable/Sink.h"
#include "app/Observable/WeakRef.h"

namespace vantrel {

template <typename T>
class ObservableCreate;

// A push stream of values of T (values only: no completion, no error).
// Subscriptions are held weakly: a subscription lives as long as its token.
// Values are delivered synchronously on the sending thread, in subscription
// order, with no library lock held while a callback runs.
//
// Subclasses that override subscribe(ValueCallback) should add
// `using Observable<T>::subscribe;` so the observer overload stays visible.
template <typename T>
class Observable {
 public:
  using Value = T;
  using Ptr = std::shared_ptr<Observable<T>>;
  using ObserverList = std::vector<WeakRef<Subscription<T>>>;
  using Observation = std::function<ObservationTokenPtr(const std::shared_ptr<Sink<T>>&)>;

  Observable() = default;
  virtual ~Observable() = default;
  Observable(const Observable&) = delete;
  Observable& operator=(const Observable&) = delete;

  // Registers |valueDidChange|; the returned token keeps it registered.
  virtual ObservationTokenPtr subscribe(ValueCallback<T> valueDidChange) {
    auto subscription = std::make_shared<Subscription<T>>(std::move(valueDidChange));
    addObserver(subscription);
    return subscription;
  }

  // Subscribes |observer|, held strongly by the subscription. Goes through
  // the virtual subscribe(), so replaying subclasses replay to it.
  ObservationTokenPtr subscribe(std::shared_ptr<Observer<T>> observer) {
    return subscribe(ValueCallback<T>([observer = std::move(observer)](const T& v) { observer->send(v); }));
  }

  // The same with |observer| held weakly: values after it is gone are dropped.
  ObservationTokenPtr bind(std::weak_ptr<Observer<T>> observer) {
    return subscribe(ValueCallback<T>([observer = std::move(observer)](const T& v) {
      if (auto o = observer.lock()) o->send(v);
    }));
  }

  // Delivers |value| to every live subscription, oldest first. Subscriptions
  // added meanwhile do not receive this value.
  void notifyObservers(const T& value) {
    std::shared_ptr<const ObserverList> snapshot = observers_.value().list;
    if (!snapshot) return;
    for (const auto& entry : *snapshot) {
      if (auto subscription = entry.pointee()) subscription->send(value);
    }
  }

  // An observable whose every subscriber gets its own source, set up by
  // |observation| (defined in ObservableCreate.h).
  static Ptr create(Observation observation);

  // A copy of the registered entries, oldest first (live and released).
  ObserverList observers() const {
    std::shared_ptr<const ObserverList> snapshot = observers_.value().list;
    return snapshot ? *snapshot : ObserverList();
  }
  size_t observerEntryCount() const {
    std::shared_ptr<const ObserverList> snapshot = observers_.value().list;
    return snapshot ? snapshot->size() : 0;
  }

 protected:
  // Appends |subscription| to the list in one step under the list's lock.
  // Entries of released subscriptions are pruned on the way once the list
  // has doubled since the last pruning, so a long-lived observable with
  // short-lived subscribers does not grow without bound.
  void addObserver(const std::shared_ptr<Subscription<T>>& subscription) {
    observers_.mutate([&](ListState& state) {
      auto next = std::make_shared<ObserverList>();
      const size_t current = state.list ? state.list->size() : 0;
      next->reserve(current + 1);
      const bool prune = current + 1 >= state.pruneAt;
      if (state.list) {
        for (const auto& entry : *state.list) {
          if (!prune || !entry.expired()) next->push_back(entry);
        }
      }
      next->emplace_back(subscription);
      if (prune) state.pruneAt = std::max<size_t>(kMinPruneSize, next->size() * 2);
      state.list = std::move(next);
    });
  }

 private:
  static constexpr size_t kMinPruneSize = 8;

  // The list is copy-on-write: delivery takes a reference-counted snapshot.
  struct ListState {
    std::shared_ptr<const ObserverList> list;
    size_t pruneAt = kMinPruneSize;
  };
  UnfairAtomic<ListState> observers_;
};

}  // namespace vantrel

#include "app/Observable/ObservableCreate.h"
