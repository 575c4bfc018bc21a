#pragma once

#include <memory>
#include <utility>

#include "app/Events/EventSubscribers.h"
#include "app/Observable/PassthroughSubject.h"

namespace orvanda::events {

// The observer end of an event's observable view.
template <typename T>
class ObservableEventSink final : public vantrel::Observer<T> {
 public:
  explicit ObservableEventSink(vantrel::ValueCallback<T> valueDidChange) : valueDidChange(std::move(valueDidChange)) {}
  void send(const T& value) override {
    if (valueDidChange) valueDidChange(value);
  }

  const vantrel::ValueCallback<T> valueDidChange;
};

// An event seen as an observable: a subscriber receives every value the
// event publishes, synchronously on the publishing thread, for as long as it
// keeps its token. Nothing is replayed. Made only by BaseEvent::observable().
template <typename T>
class ObservableEvent final : public vantrel::PassthroughSubject<T>,
                              public std::enable_shared_from_this<ObservableEvent<T>> {
 public:
  using vantrel::Observable<T>::subscribe;

  explicit ObservableEvent(std::weak_ptr<EventSubscribers<T>> event) : event_(std::move(event)) {}

  vantrel::ObservationTokenPtr subscribe(vantrel::ValueCallback<T> valueDidChange) override {
    auto sink = std::make_shared<ObservableEventSink<T>>(std::move(valueDidChange));
    if (auto event = event_.lock()) {
      std::weak_ptr<ObservableEventSink<T>> weakSink = sink;
      event->subscribe(sink, [weakSink](const T& value) {
        if (auto s = weakSink.lock()) s->send(value);
      });
    }
    // Values sent into the view itself reach the sink too.
    auto subscription = vantrel::Observable<T>::subscribe(vantrel::ValueCallback<T>([sink](const T& value) {
      sink->send(value);
    }));
    auto leave = vantrel::CancellableToken::make([view = this->shared_from_this(), sink] {
      if (auto event = view->event_.lock()) event->unsubscribe(sink);
    });
    return vantrel::ObservationTokens::make({std::move(subscription), std::move(leave)});
  }

 private:
  const std::weak_ptr<EventSubscribers<T>> event_;
};

}  // namespace orvanda::events
