#pragma once

// The least publisher/subscriber framework the bridges need: a publisher
// hands each subscriber a subscription; the subscriber asks for values with
// a demand and may ask for more from each receive; a publisher ends with a
// completion (finished or failure). Cancelling a subscription ends it.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "app/Observable/Bridges/PublisherDemand.h"

namespace combine {

// The failure type of a publisher that cannot fail.
struct Never {
  Never() = delete;
};

template <typename Failure>
class Completion {
 public:
  static Completion finished() { return Completion(std::nullopt); }
  static Completion failure(Failure error) { return Completion(std::optional<Failure>(std::move(error))); }

  bool isFinished() const { return !error_; }
  // The failure, when not finished.
  const std::optional<Failure>& error() const { return error_; }

 private:
  explicit Completion(std::optional<Failure> error) : error_(std::move(error)) {}
  std::optional<Failure> error_;
};

class Cancellable {
 public:
  virtual ~Cancellable() = default;
  virtual void cancel() = 0;
};

// Runs its cancel action once: at the first cancel() or when released.
class AnyCancellable final : public Cancellable {
 public:
  explicit AnyCancellable(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  ~AnyCancellable() override { cancel(); }
  AnyCancellable(const AnyCancellable&) = delete;
  AnyCancellable& operator=(const AnyCancellable&) = delete;

  void cancel() override {
    std::function<void()> action;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      action.swap(cancel_);
    }
    if (action) action();
  }

 private:
  std::mutex mutex_;
  std::function<void()> cancel_;
};

class Subscription : public Cancellable {
 public:
  virtual void request(Demand demand) = 0;
};

template <typename Input, typename Failure>
class Subscriber {
 public:
  using InputType = Input;
  using FailureType = Failure;
  virtual ~Subscriber() = default;
  // The subscriber keeps the subscription for as long as it wants values.
  virtual void receive(std::shared_ptr<Subscription> subscription) = 0;
  // Returns how many values it wants beyond those already asked for.
  virtual Demand receive(const Input& value) = 0;
  virtual void receive(const Completion<Failure>& completion) = 0;
};

template <typename Output, typename Failure>
class Publisher {
 public:
  using OutputType = Output;
  using FailureType = Failure;
  virtual ~Publisher() = default;
  virtual void receive(std::shared_ptr<Subscriber<Output, Failure>> subscriber) = 0;
};

// A publisher behind its interface only; copies share the publisher.
template <typename Output, typename Failure>
class AnyPublisher final : public Publisher<Output, Failure> {
 public:
  explicit AnyPublisher(std::shared_ptr<Publisher<Output, Failure>> publisher) : publisher_(std::move(publisher)) {}
  void receive(std::shared_ptr<Subscriber<Output, Failure>> subscriber) override {
    publisher_->receive(std::move(subscriber));
  }

 private:
  std::shared_ptr<Publisher<Output, Failure>> publisher_;
};

template <typename P>
AnyPublisher<typename P::OutputType, typename P::FailureType> eraseToAnyPublisher(std::shared_ptr<P> publisher) {
  return AnyPublisher<typename P::OutputType, typename P::FailureType>(std::move(publisher));
}

// A subscriber that asks for every value and hands values and the completion
// to callbacks. Cancelling it cancels its subscription and drops the
// callbacks; nothing arrives afterwards.
template <typename Input, typename Failure>
class SinkSubscriber final : public Subscriber<Input, Failure>, public Cancellable {
 public:
  using ValueHandler = std::function<void(const Input&)>;
  using CompletionHandler = std::function<void(const Completion<Failure>&)>;

  SinkSubscriber(CompletionHandler receiveCompletion, ValueHandler receiveValue)
      : receiveCompletion_(std::move(receiveCompletion)), receiveValue_(std::move(receiveValue)) {}

  void receive(std::shared_ptr<Subscription> subscription) override {
    bool accepted = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!ended_ && !subscription_) {
        subscription_ = subscription;
        accepted = true;
      }
    }
    // A second subscription, or one arriving after the end, is refused.
    if (!accepted) {
      subscription->cancel();
      return;
    }
    subscription->request(Demand::unlimited());
  }

  Demand receive(const Input& value) override {
    ValueHandler handler;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (ended_) return Demand::none();
      handler = receiveValue_;
    }
    if (handler) handler(value);
    return Demand::none();
  }

  void receive(const Completion<Failure>& completion) override {
    CompletionHandler handler;
    std::shared_ptr<Subscription> subscription;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (ended_) return;
      ended_ = true;
      handler = std::move(receiveCompletion_);
      subscription = std::move(subscription_);
      receiveValue_ = nullptr;
    }
    if (handler) handler(completion);
  }

  void cancel() override {
    std::shared_ptr<Subscription> subscription;
    ValueHandler value;
    CompletionHandler done;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (ended_) return;
      ended_ = true;
      subscription = std::move(subscription_);
      value = std::move(receiveValue_);
      done = std::move(receiveCompletion_);
    }
    if (subscription) subscription->cancel();
  }

 private:
  std::mutex mutex_;
  bool ended_ = false;
  std::shared_ptr<Subscription> subscription_;
  CompletionHandler receiveCompletion_;
  ValueHandler receiveValue_;
};

// Subscribes a SinkSubscriber to |publisher|. Releasing the result cancels.
template <typename Output, typename Failure>
std::shared_ptr<AnyCancellable> sink(Publisher<Output, Failure>& publisher,
                                     std::function<void(const Completion<Failure>&)> receiveCompletion,
                                     std::function<void(const Output&)> receiveValue) {
  auto subscriber =
      std::make_shared<SinkSubscriber<Output, Failure>>(std::move(receiveCompletion), std::move(receiveValue));
  publisher.receive(subscriber);
  return std::make_shared<AnyCancellable>([subscriber] { subscriber->cancel(); });
}

}  // namespace combine
