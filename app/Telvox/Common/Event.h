#pragma once

// The change event of the telephony shared code. Live queries, data windows
// and resolution queries expose an Event<Void> as didChange.
//
//   query->didChange()->subscribe(self, [weak = weak_from_this()](const Void&) { ... });
//   ...
//   didChange_->notify();
//
// Observers are held weakly and keyed by identity: a second subscription by
// the same observer replaces the first. Handlers run synchronously on the
// notifying thread, under the event's recursive lock, and may subscribe or
// unsubscribe from inside. A handler must not hold its observer strongly, or
// the observer never goes away; the overload that hands the observer to the
// handler avoids the capture.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/Async/Void.h"

namespace telvox {

template <typename T>
class Event {
 public:
  using Handler = std::function<void(const T&)>;
  using Lock = std::shared_ptr<std::recursive_mutex>;

  // Callers normally pass a new lock; events made together may share one.
  explicit Event(Lock lock = std::make_shared<std::recursive_mutex>()) : lock_(std::move(lock)) {
    if (!lock_) lock_ = std::make_shared<std::recursive_mutex>();
  }
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  template <typename Observer>
  void subscribe(const std::shared_ptr<Observer>& observer, Handler handler) {
    if (!observer || !handler) return;
    std::lock_guard guard(*lock_);
    std::weak_ptr<const void> key = std::static_pointer_cast<const void>(observer);
    observers_.insert_or_assign(key, Entry{key, std::move(handler)});
  }

  // |handler| receives the observer, alive for the duration of the call.
  template <typename Observer>
  void subscribe(const std::shared_ptr<Observer>& observer,
                 std::type_identity_t<std::function<void(Observer&, const T&)>> handler) {
    if (!observer || !handler) return;
    subscribe(observer,
              Handler([weak = std::weak_ptr<Observer>(observer), handler = std::move(handler)](const T& value) {
                if (auto strong = weak.lock()) handler(*strong, value);
              }));
  }

  // An observer that never subscribed is ignored.
  template <typename Observer>
  void unsubscribe(const std::shared_ptr<Observer>& observer) {
    if (!observer) return;
    std::lock_guard guard(*lock_);
    observers_.erase(std::weak_ptr<const void>(std::static_pointer_cast<const void>(observer)));
  }

  // Drops the entries of observers that are gone, then calls every other
  // handler with |value|.
  void notify(const T& value) {
    std::lock_guard guard(*lock_);
    std::vector<Entry> live;
    for (auto it = observers_.begin(); it != observers_.end();) {
      if (it->second.observer.expired()) {
        it = observers_.erase(it);
      } else {
        live.push_back(it->second);
        ++it;
      }
    }
    // Handlers may change the table: call from the copy, skipping observers
    // that went away or unsubscribed during this round.
    for (const Entry& entry : live) {
      auto strong = entry.observer.lock();
      if (!strong || !observers_.contains(entry.observer)) continue;
      entry.handler(value);
    }
  }

  void notify() requires std::is_same_v<T, Void> { notify(Void{}); }

  // Observers currently in the table, dead ones not yet pruned included.
  size_t observerCount() const {
    std::lock_guard guard(*lock_);
    return observers_.size();
  }

 private:
  struct Entry {
    std::weak_ptr<const void> observer;
    Handler handler;
  };

  Lock lock_;
  // Keyed by the observer's ownership, which stays unique while the entry
  // holds its weak reference, so a new object at a dead one's address is
  // never mistaken for it.
  std::map<std::weak_ptr<const void>, Entry, std::owner_less<>> observers_;
};

}  // namespace telvox
