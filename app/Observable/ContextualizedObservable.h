#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/Concurrency/LockfreeManagedAtomic.h"
#include "app/Concurrency/ProgrammingError.h"
#include "app/Concurrency/UnfairAtomic.h"
#include "app/Observable/Observable.h"
#include "app/Observable/WeakRef.h"

namespace vantrel {

template <typename T, typename C>
class ContextualizedObservable;

// The token of one subscriber of a ContextualizedObservable. It is its own
// subscriber of the source and passes on the values whose context matches.
template <typename T, typename C>
class ContextualizedSubscription : public ObservationToken,
                                   public std::enable_shared_from_this<ContextualizedSubscription<T, C>> {
 public:
  using UpstreamPtr = std::shared_ptr<ContextualizedObservable<T, C>>;
  using CallbackPtr = std::shared_ptr<const ValueCallback<T>>;

  // Use create(): the source subscription needs a weak reference to this.
  ContextualizedSubscription(UpstreamPtr upstream, C context, ValueCallback<T> valueDidChange)
      : valueDidChange_(wrap(std::move(valueDidChange))),
        upstream_(std::move(upstream)),
        subscribedContext_(std::move(context)) {}

  // Makes the subscription and, when the upstream has a source, subscribes
  // it to that source (a replaying source delivers during this call).
  static std::shared_ptr<ContextualizedSubscription> create(UpstreamPtr upstream, C context,
                                                            ValueCallback<T> valueDidChange) {
    auto subscription =
        std::make_shared<ContextualizedSubscription>(std::move(upstream), std::move(context), std::move(valueDidChange));
    if (auto source = subscription->upstream_->upstream()) {
      std::weak_ptr<ContextualizedSubscription> weak = subscription;
      ObservationTokenPtr token = source->subscribe(ValueCallback<T>([weak](const T& value) {
        if (auto s = weak.lock()) s->receiveFromSource(value);
      }));
      subscription->token_.setValue(std::move(token));
      // A cancel() that raced with the set-up must not leave the source
      // subscription behind.
      if (subscription->isCancelled()) subscription->token_.setValue(nullptr);
    }
    return subscription;
  }

  bool isCancelled() const override { return isCancelled_.value(); }

  void cancel() override {
    if (isCancelled_.exchange(true)) return;
    valueDidChange_.setValue(nullptr);
    token_.setValue(nullptr);
  }

  // Delivers |value| when |context| is the subscribed one.
  virtual void receive(const T& value, const C& context) {
    if (context == subscribedContext_) deliver(value);
  }

  const C& subscribedContext() const { return subscribedContext_; }
  const UpstreamPtr& upstream() const { return upstream_; }

  ValueCallback<T> valueDidChange() const {
    CallbackPtr cb = valueDidChange_.value();
    return cb ? *cb : ValueCallback<T>();
  }
  void setValueDidChange(ValueCallback<T> cb) { valueDidChange_.setValue(wrap(std::move(cb))); }
  ObservationTokenPtr token() const { return token_.value(); }
  void setToken(ObservationTokenPtr token) { token_.setValue(std::move(token)); }

 private:
  static CallbackPtr wrap(ValueCallback<T> cb) {
    return cb ? std::make_shared<const ValueCallback<T>>(std::move(cb)) : nullptr;
  }

  void receiveFromSource(const T& value) {
    const auto& contextualizer = upstream_->contextualizer();
    if (!contextualizer) return;
    if (contextualizer(value) == subscribedContext_) deliver(value);
  }

  void deliver(const T& value) {
    CallbackPtr cb = valueDidChange_.value();
    if (cb) (*cb)(value);
  }

  LockfreeManagedAtomic<bool> isCancelled_{false};
  UnfairAtomic<CallbackPtr> valueDidChange_;
  const UpstreamPtr upstream_;
  UnfairAtomic<ObservationTokenPtr> token_;
  const C subscribedContext_;
};

// Routes the values of one observable to subscribers by context: each value's
// context is computed by the contextualizer, and a subscriber receives only
// the values of the context it named. C must be hashable and equatable.
template <typename T, typename C>
class ContextualizedObservable : public std::enable_shared_from_this<ContextualizedObservable<T, C>> {
 public:
  using Ptr = std::shared_ptr<ContextualizedObservable<T, C>>;
  using Contextualizer = std::function<C(const T&)>;
  using SubscriptionType = ContextualizedSubscription<T, C>;
  using Registry = std::unordered_map<C, std::vector<WeakRef<SubscriptionType>>>;

  // No source and no contextualizer (for subclasses that route themselves).
  ContextualizedObservable() = default;
  ContextualizedObservable(typename Observable<T>::Ptr upstream, Contextualizer contextualizer)
      : upstream_(std::move(upstream)), contextualizer_(std::move(contextualizer)) {}
  virtual ~ContextualizedObservable() = default;
  ContextualizedObservable(const ContextualizedObservable&) = delete;
  ContextualizedObservable& operator=(const ContextualizedObservable&) = delete;

  static Ptr make(typename Observable<T>::Ptr upstream, Contextualizer contextualizer) {
    return std::make_shared<ContextualizedObservable>(std::move(upstream), std::move(contextualizer));
  }

  // Subscribes to the values routed to |context|. The object must be owned by
  // a shared_ptr; otherwise the call is reported and gives a spent token.
  virtual ObservationTokenPtr subscribe(const C& context, ValueCallback<T> valueDidChange) {
    Ptr self = this->weak_from_this().lock();
    if (!self) return notShared();
    auto subscription = SubscriptionType::create(std::move(self), context, std::move(valueDidChange));
    contextualizedObservers_.mutate([&](Registry& registry) {
      auto& entries = registry[context];
      // Released subscriptions leave empty entries behind; drop them here.
      entries.erase(std::remove_if(entries.begin(), entries.end(), [](const auto& e) { return e.expired(); }),
                    entries.end());
      entries.emplace_back(subscription);
    });
    return subscription;
  }

  ObservationTokenPtr subscribe(const C& context, std::shared_ptr<Observer<T>> observer) {
    return subscribe(context, ValueCallback<T>([observer = std::move(observer)](const T& v) { observer->send(v); }));
  }

  ObservationTokenPtr bind(std::weak_ptr<Observer<T>> observer, const C& context) {
    return subscribe(context, ValueCallback<T>([observer = std::move(observer)](const T& v) {
      if (auto o = observer.lock()) o->send(v);
    }));
  }

  // An ordinary observable of the values routed to |context|.
  typename Observable<T>::Ptr observable(const C& context);

  const typename Observable<T>::Ptr& upstream() const { return upstream_; }
  const Contextualizer& contextualizer() const { return contextualizer_; }

  Registry contextualizedObservers() const { return contextualizedObservers_.value(); }
  UnfairAtomic<Registry>& contextualizedObserversBox() { return contextualizedObservers_; }

 protected:
  static ObservationTokenPtr notShared() {
    reportProgrammingError("ContextualizedObservable must be owned by a shared_ptr to be subscribed.");
    auto token = CancellableToken::make();
    token->cancel();
    return token;
  }

 private:
  UnfairAtomic<Registry> contextualizedObservers_;
  const typename Observable<T>::Ptr upstream_;
  const Contextualizer contextualizer_;
};

// The values of one context as a plain Observable, so every operator applies.
template <typename T, typename C>
class ObservableFromContext : public Observable<T> {
 public:
  using Observable<T>::subscribe;

  ObservableFromContext(typename ContextualizedObservable<T, C>::Ptr upstream, C context)
      : upstream_(std::move(upstream)), context_(std::move(context)) {}

  ObservationTokenPtr subscribe(ValueCallback<T> valueDidChange) override {
    return upstream_->subscribe(context_, std::move(valueDidChange));
  }

 private:
  const typename ContextualizedObservable<T, C>::Ptr upstream_;
  const C context_;
};

template <typename T, typename C>
typename Observable<T>::Ptr ContextualizedObservable<T, C>::observable(const C& context) {
  Ptr self = this->weak_from_this().lock();
  if (!self) {
    reportProgrammingError("ContextualizedObservable must be owned by a shared_ptr to give observables.");
    return std::make_shared<Observable<T>>();
  }
  return std::make_shared<ObservableFromContext<T, C>>(std::move(self), context);
}

}  // namespace vantrel
