#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace orvanda::events {

// The subscriber table of one event, with the event's recursive lock.
// Subscribers are held weakly and keyed by object identity (the object's
// ownership, so a new object at a dead one's address is a new subscriber);
// their handlers are held strongly. Observable views reach the table weakly,
// so it dies with its event.
template <typename T>
class EventSubscribers {
 public:
  using Handler = std::function<void(const T&)>;
  using Subscriber = std::weak_ptr<const void>;

  // The weak reference kept per subscriber; reads as nothing once it died.
  struct WeakReference {
    Subscriber reference;
  };

  explicit EventSubscribers(std::shared_ptr<std::recursive_mutex> lock) : lock_(std::move(lock)) {}

  std::recursive_mutex& lock() const { return *lock_; }

  // Registers or replaces the subscriber's handler. A subscriber that is
  // already gone is not registered.
  void subscribe(const Subscriber& subscriber, Handler handler) {
    if (subscriber.expired()) return;
    std::lock_guard<std::recursive_mutex> guard(*lock_);
    entries_.insert_or_assign(subscriber, Entry{WeakReference{subscriber}, std::move(handler)});
  }

  void unsubscribe(const Subscriber& subscriber) {
    std::lock_guard<std::recursive_mutex> guard(*lock_);
    entries_.erase(subscriber);
  }

  // True while a handler is stored, even for a subscriber that died and has
  // not been purged by a publication yet.
  bool isSubscribed(const Subscriber& subscriber) const {
    std::lock_guard<std::recursive_mutex> guard(*lock_);
    return entries_.count(subscriber) != 0;
  }

  size_t entryCount() const {
    std::lock_guard<std::recursive_mutex> guard(*lock_);
    return entries_.size();
  }

  // Purges dead subscribers, then calls every remaining handler with
  // |value|, all under the lock. Handlers may subscribe, unsubscribe or
  // publish again; that does not change the list of this delivery.
  void deliver(const T& value) {
    std::lock_guard<std::recursive_mutex> guard(*lock_);
    std::vector<Handler> handlers;
    handlers.reserve(entries_.size());
    for (auto it = entries_.begin(); it != entries_.end();) {
      if (it->second.weakReference.reference.expired()) {
        it = entries_.erase(it);
      } else {
        handlers.push_back(it->second.handler);
        ++it;
      }
    }
    for (const auto& handler : handlers) {
      if (handler) handler(value);
    }
  }

 private:
  struct Entry {
    WeakReference weakReference;
    Handler handler;
  };

  const std::shared_ptr<std::recursive_mutex> lock_;
  std::map<Subscriber, Entry, std::owner_less<Subscriber>> entries_;
};

}  // namespace orvanda::events
