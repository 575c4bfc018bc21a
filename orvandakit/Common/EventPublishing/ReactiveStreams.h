#pragma once

// A small reactive-streams contract: publishers hand subscribers a
// subscription, subscribers ask for values through demand, and values flow
// only while demand lasts. Streams here never fail.

#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace reactive {

// How many more values a subscriber wants: none, a count, or unlimited.
class Demand {
 public:
  static Demand none() { return Demand(0, false); }
  static Demand unlimited() { return Demand(0, true); }
  static Demand max(size_t count) { return Demand(count, false); }

  bool isUnlimited() const { return unlimited_; }
  // The count; meaningless when unlimited.
  size_t count() const { return count_; }
  bool wantsMore() const { return unlimited_ || count_ > 0; }

  // Saturates to unlimited on overflow.
  Demand operator+(const Demand& other) const {
    if (unlimited_ || other.unlimited_) return unlimited();
    if (count_ > std::numeric_limits<size_t>::max() - other.count_) return unlimited();
    return max(count_ + other.count_);
  }
  // One value delivered; unlimited stays unlimited.
  Demand afterOneDelivered() const { return unlimited_ || count_ == 0 ? *this : max(count_ - 1); }
  bool operator==(const Demand& other) const {
    return unlimited_ == other.unlimited_ && (unlimited_ || count_ == other.count_);
  }

 private:
  Demand(size_t count, bool unlimited) : count_(count), unlimited_(unlimited) {}
  size_t count_;
  bool unlimited_;
};

class Cancellable {
 public:
  virtual ~Cancellable() = default;
  virtual void cancel() = 0;
};

// Its identity is the object's own.
class Subscription : public Cancellable {
 public:
  virtual void request(Demand demand) = 0;
};

template <class Input>
class Subscriber {
 public:
  virtual ~Subscriber() = default;
  virtual void receive(const std::shared_ptr<Subscription>& subscription) = 0;
  // Returns the additional demand.
  virtual Demand receive(const Input& value) = 0;
  virtual void receiveCompletion() {}
};

template <class Output>
class Publisher {
 public:
  virtual ~Publisher() = default;
  virtual void receive(const std::shared_ptr<Subscriber<Output>>& subscriber) = 0;
};

// A subscriber that asks for everything and hands each value to a function.
// Cancelling (or releasing the returned handle) cancels the subscription.
template <class Input>
class Sink final : public Subscriber<Input>, public Cancellable {
 public:
  explicit Sink(std::function<void(const Input&)> receiveValue) : receiveValue_(std::move(receiveValue)) {}
  ~Sink() override { cancel(); }
  void receive(const std::shared_ptr<Subscription>& subscription) override {
    {
      std::lock_guard lock(mutex_);
      if (subscription_ || cancelled_) {
        subscription->cancel();
        return;
      }
      subscription_ = subscription;
    }
    subscription->request(Demand::unlimited());
  }
  Demand receive(const Input& value) override {
    if (receiveValue_) receiveValue_(value);
    return Demand::none();
  }
  void cancel() override {
    std::shared_ptr<Subscription> subscription;
    {
      std::lock_guard lock(mutex_);
      cancelled_ = true;
      subscription = std::move(subscription_);
    }
    if (subscription) subscription->cancel();
  }

 private:
  std::recursive_mutex mutex_;
  std::function<void(const Input&)> receiveValue_;
  std::shared_ptr<Subscription> subscription_;
  bool cancelled_ = false;
};

// Cancels once, when asked or when released.
class AnyCancellable final : public Cancellable {
 public:
  explicit AnyCancellable(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  ~AnyCancellable() override { cancel(); }
  void cancel() override {
    std::function<void()> cancel;
    {
      std::lock_guard lock(mutex_);
      cancel.swap(cancel_);
    }
    if (cancel) cancel();
  }

 private:
  std::mutex mutex_;
  std::function<void()> cancel_;
};

// Subscribes a Sink; the subscription and the sink hold each other until the
// returned handle cancels or is released.
template <class Output>
std::shared_ptr<AnyCancellable> sink(Publisher<Output>& publisher, std::function<void(const Output&)> receiveValue) {
  auto subscriber = std::make_shared<Sink<Output>>(std::move(receiveValue));
  publisher.receive(subscriber);
  return std::make_shared<AnyCancellable>([subscriber] { subscriber->cancel(); });
}

// Holds one value and hands it, then every later one, to each subscriber as
// its demand allows; a subscriber without demand gets the latest value once it
// asks.
template <class Output>
class CurrentValueSubject final : public Publisher<Output>,
                                  public std::enable_shared_from_this<CurrentValueSubject<Output>> {
 public:
  explicit CurrentValueSubject(Output value) : value_(std::move(value)) {}

  Output value() const {
    std::lock_guard lock(mutex_);
    return value_;
  }
  void send(Output value) {
    std::vector<std::shared_ptr<Inner>> inners;
    {
      std::lock_guard lock(mutex_);
      value_ = value;
      for (auto it = inners_.begin(); it != inners_.end();) {
        if (auto inner = it->lock()) {
          inners.push_back(std::move(inner));
          ++it;
        } else {
          it = inners_.erase(it);
        }
      }
    }
    for (const auto& inner : inners) inner->offer(value);
  }
  void receive(const std::shared_ptr<Subscriber<Output>>& subscriber) override {
    if (!subscriber) return;
    auto inner = std::make_shared<Inner>(subscriber);
    Output current = [&] {
      std::lock_guard lock(mutex_);
      inners_.push_back(inner);
      return value_;
    }();
    inner->offer(std::move(current));
    subscriber->receive(inner);
  }

 private:
  class Inner final : public Subscription {
   public:
    explicit Inner(std::shared_ptr<Subscriber<Output>> downstream) : downstream_(std::move(downstream)) {}
    // Keeps only the latest undelivered value.
    void offer(Output value) {
      std::lock_guard lock(mutex_);
      pending_ = std::move(value);
      deliver();
    }
    void request(Demand demand) override {
      std::lock_guard lock(mutex_);
      demand_ = demand_ + demand;
      deliver();
    }
    void cancel() override {
      std::lock_guard lock(mutex_);
      downstream_.reset();
      pending_.reset();
    }

   private:
    void deliver() {
      while (downstream_ && pending_ && demand_.wantsMore()) {
        Output value = std::move(*pending_);
        pending_.reset();
        const Demand more = downstream_->receive(value);
        demand_ = demand_.afterOneDelivered() + more;
      }
    }
    std::recursive_mutex mutex_;
    std::shared_ptr<Subscriber<Output>> downstream_;
    std::optional<Output> pending_;
    Demand demand_ = Demand::none();
  };

  mutable std::mutex mutex_;
  Output value_;
  std::vector<std::weak_ptr<Inner>> inners_;
};

}  // namespace reactive
