#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "app/Observable/Bridges/CombineSubscription.h"
#include "app/Observable/Bridges/Publisher.h"
#include "app/Observable/Observable.h"

namespace vantrel {

// A publisher as an observable of its output. Each subscriber gets its own
// publisher subscription, asking for every value; values arrive on the
// publisher's threads. A completion goes to onCompletion only: subscribers
// simply receive no more values.
template <typename Output, typename Failure>
class PublisherAsObservable final : public Observable<Output> {
 public:
  using CompletionHandler = std::function<void(const combine::Completion<Failure>&)>;
  using Observable<Output>::subscribe;

  PublisherAsObservable(combine::AnyPublisher<Output, Failure> upstream, CompletionHandler onCompletion)
      : upstream_(std::move(upstream)), onCompletion_(std::move(onCompletion)) {}

  ObservationTokenPtr subscribe(ValueCallback<Output> valueDidChange) override {
    auto cancellable = combine::sink<Output, Failure>(upstream_, onCompletion_, std::move(valueDidChange));
    return std::make_shared<CombineSubscription>(std::move(cancellable));
  }

 private:
  combine::AnyPublisher<Output, Failure> upstream_;
  const CompletionHandler onCompletion_;
};

// |publisher| as an observable; its completion is told to |onCompletion|
// (ignored when empty).
template <typename P>
typename Observable<typename P::OutputType>::Ptr asObservable(
    std::shared_ptr<P> publisher,
    typename PublisherAsObservable<typename P::OutputType, typename P::FailureType>::CompletionHandler onCompletion =
        {}) {
  using Node = PublisherAsObservable<typename P::OutputType, typename P::FailureType>;
  if (!onCompletion) onCompletion = [](const auto&) {};
  return std::make_shared<Node>(combine::eraseToAnyPublisher(std::move(publisher)), std::move(onCompletion));
}

}  // namespace vantrel
