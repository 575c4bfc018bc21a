#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

#include "app/Observable/Bridges/Publisher.h"
#include "app/Observable/Observable.h"

namespace vantrel {

// One subscriber's subscription to an observable seen as a publisher. Values
// wait in an unbounded buffer until the subscriber asks for them; with
// unlimited demand they are handed over at once. The subscriber keeps this
// object alive; releasing it ends the upstream subscription.
template <typename T>
class ObservableSubscription final : public combine::Subscription,
                                     public std::enable_shared_from_this<ObservableSubscription<T>> {
 public:
  using Downstream = combine::Subscriber<T, combine::Never>;

  ObservableSubscription(typename Observable<T>::Ptr upstream, std::shared_ptr<Downstream> downstream)
      : upstream_(std::move(upstream)), downstream_(std::move(downstream)) {}

  // Subscribes upstream. Values sent meanwhile (a replaying subject) are
  // buffered until the first request.
  void start() {
    std::weak_ptr<ObservableSubscription> weak = this->shared_from_this();
    auto token = upstream_->subscribe(ValueCallback<T>([weak](const T& value) {
      if (auto self = weak.lock()) self->receiveFromUpstream(value);
    }));
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    token_ = std::move(token);
    // cancel() may have come from inside the subscription.
    if (cancelled_) token_->cancel();
  }

  void request(combine::Demand demand) override {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    demand_ = demand_ + demand;
    drainLocked();
  }

  // Ends the upstream subscription. Nothing is delivered afterwards, and
  // the subscriber is let go (it usually holds this object in turn).
  void cancel() override {
    ObservationTokenPtr token;
    std::shared_ptr<Downstream> downstream;
    {
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      if (cancelled_) return;
      cancelled_ = true;
      token = token_;
      downstream = std::move(downstream_);
    }
    if (token) token->cancel();
  }

  size_t bufferedCount() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return buffer_.size();
  }
  combine::Demand demand() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return demand_;
  }

 private:
  void receiveFromUpstream(const T& value) {
    std::unique_lock<std::recursive_mutex> lock(mutex_);
    if (cancelled_) return;
    // Buffered values go first, even when the demand has just become
    // unlimited inside a delivery on this thread.
    if (demand_.isUnlimited() && buffer_.empty()) {
      auto downstream = downstream_;
      lock.unlock();
      downstream->receive(value);
      return;
    }
    buffer_.push_back(value);
    drainLocked();
  }

  // Under the (recursive) lock, so the subscriber may request from receive.
  void drainLocked() {
    while (!buffer_.empty() && !cancelled_) {
      if (demand_.isNone()) return;
      T value = std::move(buffer_.front());
      buffer_.pop_front();
      demand_ = demand_.decremented();
      auto downstream = downstream_;  // receive() may cancel
      combine::Demand more = downstream->receive(value);
      demand_ = demand_ + more;
    }
  }

  const typename Observable<T>::Ptr upstream_;
  std::shared_ptr<Downstream> downstream_;
  mutable std::recursive_mutex mutex_;
  ObservationTokenPtr token_;
  combine::Demand demand_ = combine::Demand::none();
  std::deque<T> buffer_;
  bool cancelled_ = false;
};

// An observable as a publisher that never fails and never completes.
template <typename T>
class ObservableAsPublisher final : public combine::Publisher<T, combine::Never> {
 public:
  explicit ObservableAsPublisher(typename Observable<T>::Ptr upstream) : upstream_(std::move(upstream)) {}

  void receive(std::shared_ptr<combine::Subscriber<T, combine::Never>> subscriber) override {
    auto subscription = std::make_shared<ObservableSubscription<T>>(upstream_, subscriber);
    subscription->start();
    subscriber->receive(std::shared_ptr<combine::Subscription>(std::move(subscription)));
  }

 private:
  const typename Observable<T>::Ptr upstream_;
};

namespace bridges_detail {
// Finds the Observable<T> base of a subject or operator node.
template <typename T>
Observable<T>* observableBase(Observable<T>*);
template <typename O>
using ObservableBaseOf = std::remove_pointer_t<decltype(observableBase(std::declval<O*>()))>;
}  // namespace bridges_detail

// |observable| (any Observable subclass) as a type-erased publisher.
template <typename O>
auto asPublisher(std::shared_ptr<O> observable) {
  using Base = bridges_detail::ObservableBaseOf<O>;
  using T = typename Base::Value;
  std::shared_ptr<Base> upstream = std::move(observable);
  return combine::eraseToAnyPublisher(std::make_shared<ObservableAsPublisher<T>>(std::move(upstream)));
}

}  // namespace vantrel
