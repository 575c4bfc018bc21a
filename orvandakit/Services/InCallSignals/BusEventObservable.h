#pragma once

// The bus events of one class published by one object, as an observable.
// Each subscription registers its own bus subscriber on the publisher (so
// events arrive on the queue current at subscription, by the bus's rule)
// and removes it when the subscription's token goes. The publisher is held
// weakly: a gone publisher simply sends nothing more.

#include <memory>

#include "app/Observable/ObservableCreate.h"
#include "app/Observable/ObservationToken.h"
#include "app/PubSub/PSObject.h"
#include "app/PubSub/PSPublisher.h"

namespace in_call_signals {

template <class E>
typename vantrel::Observable<std::shared_ptr<const E>>::Ptr busEventObservable(std::weak_ptr<PSPublisher> publisher) {
  using Value = std::shared_ptr<const E>;
  return vantrel::Observable<Value>::create(
      [publisher](const std::shared_ptr<vantrel::Sink<Value>>& sink) -> vantrel::ObservationTokenPtr {
        auto strong = publisher.lock();
        if (!strong) return vantrel::CancellableToken::make();
        auto subscriber = std::make_shared<PSObject>();
        // The bus keeps the handler and so the sink, which refers to the
        // subscription only weakly.
        strong->addSubscriber<E>(subscriber,
                                 [sink](const std::shared_ptr<PSObject>&, const std::shared_ptr<const E>& event) {
                                   sink->send(event);
                                 });
        return vantrel::CancellableToken::make([publisher, subscriber] {
          if (auto p = publisher.lock()) p->removeSubscriber(subscriber.get());
        });
      });
}

}  // namespace in_call_signals
