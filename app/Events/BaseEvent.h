#pragma once

#include <memory>
#include <mutex>
#include <utility>

#include "app/Events/EventSubscribers.h"
#include "app/Events/ObservableEvent.h"
#include "app/Observable/Observable.h"

namespace orvanda::events {

// A typed publisher a service owns: subscribers (any object owned by a
// shared_ptr) are held weakly, their handlers strongly; a subscriber has at
// most one handler per event. Handlers run synchronously on the publishing
// thread, one after another, with the event's recursive lock held, so
// publications are serialised; a handler must not wait for another thread
// that publishes on the same event. Handlers should capture their owner
// weakly.
template <typename T>
class BaseEvent {
 public:
  using Handler = typename EventSubscribers<T>::Handler;
  using WeakReference = typename EventSubscribers<T>::WeakReference;

  virtual ~BaseEvent() = default;
  BaseEvent(const BaseEvent&) = delete;
  BaseEvent& operator=(const BaseEvent&) = delete;

  // A new, independent observable view of this event on every call.
  typename vantrel::Observable<T>::Ptr observable() const {
    return std::make_shared<ObservableEvent<T>>(subscribers_);
  }

  void subscribe(const std::weak_ptr<const void>& subscriber, Handler handler) {
    subscribers_->subscribe(subscriber, std::move(handler));
  }
  void unsubscribe(const std::weak_ptr<const void>& subscriber) { subscribers_->unsubscribe(subscriber); }
  bool isSubscribed(const std::weak_ptr<const void>& subscriber) const {
    return subscribers_->isSubscribed(subscriber);
  }

  // Delivers |value| to every live subscriber.
  virtual void publish(const T& value) { subscribers_->deliver(value); }

  // Entries currently stored (including dead subscribers not yet purged).
  size_t subscriberEntryCount() const { return subscribers_->entryCount(); }

 protected:
  explicit BaseEvent(std::shared_ptr<std::recursive_mutex> lock)
      : subscribers_(std::make_shared<EventSubscribers<T>>(std::move(lock))) {}

  std::recursive_mutex& lock() const { return subscribers_->lock(); }
  void deliver(const T& value) { subscribers_->deliver(value); }

 private:
  const std::shared_ptr<EventSubscribers<T>> subscribers_;
};

}  // namespace orvanda::events
