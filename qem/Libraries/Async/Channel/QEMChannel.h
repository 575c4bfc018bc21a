#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "app/PubSub/PHSChannel.h"
#include "platform/dispatch/DispatchQueue.h"

// What every host channel and broadcast answers: messages in, and a one-way
// switch that stops further delivery.
class QEMChannelProtocol {
 public:
  virtual ~QEMChannelProtocol() = default;
  virtual void send(const PHSMessage& message) = 0;
  virtual void invalidate() = 0;
  virtual bool isInvalidated() const = 0;
};

// A channel with its own serial ordering queue in front of the delivery
// queue: messages sent to one channel are delivered one at a time, in the
// order of send(), and never after invalidate() has returned.
class QEMChannel : public PHSChannel, public QEMChannelProtocol {
 public:
  // A channel that delivers nothing itself; the subclasses deliver. A null
  // queue is logged and replaced by the host main queue.
  static std::shared_ptr<QEMChannel> initWithDeliveryQueue(platform::dispatch::QueuePtr deliveryQueue);
  static std::shared_ptr<QEMChannel> initWithQueue(platform::dispatch::QueuePtr queue) {
    return initWithDeliveryQueue(std::move(queue));
  }
  // Channels need a delivery queue: these log and give null.
  static std::shared_ptr<QEMChannel> init();
  static std::shared_ptr<QEMChannel> initForMainThread();

  void send(const PHSMessage& message) override { PHSChannel::send(message); }
  void invalidate() override;
  bool isInvalidated() const override;

  const platform::dispatch::QueuePtr& deliveryQueue() const { return deliveryQueue_; }

 protected:
  QEMChannel(const char* className, platform::dispatch::QueuePtr deliveryQueue);

  // Runs |body| under the channel's lock unless the channel is invalidated.
  // Holding the lock during delivery makes invalidate() wait for a delivery
  // in progress.
  void deliverUnlessInvalidated(const std::function<void()>& body);

 private:
  struct Queues {
    platform::dispatch::QueuePtr delivery;
    platform::dispatch::QueuePtr ordering;
  };
  static Queues makeQueues(const char* className, platform::dispatch::QueuePtr delivery);
  explicit QEMChannel(Queues queues);

  const platform::dispatch::QueuePtr deliveryQueue_;
  mutable std::recursive_mutex mutex_;
  bool invalidated_ = false;
};

// Calls a method on a target it holds weakly, on the delivery queue.
class QEMSelectorChannel : public QEMChannel {
 public:
  using Selector = std::function<void(const std::shared_ptr<void>& target, const PHSMessage& message)>;

  // A missing target or selector is logged; the channel then never delivers.
  static std::shared_ptr<QEMSelectorChannel> initWithDeliveryQueue(platform::dispatch::QueuePtr deliveryQueue,
                                                                   std::weak_ptr<void> target, Selector selector);
  static std::shared_ptr<QEMSelectorChannel> mainQueueDeliveryChannel(std::weak_ptr<void> target,
                                                                      Selector selector);

  template <class T>
  static std::shared_ptr<QEMSelectorChannel> initWithDeliveryQueue(platform::dispatch::QueuePtr deliveryQueue,
                                                                   const std::shared_ptr<T>& target,
                                                                   void (T::*method)(const PHSMessage&)) {
    return initWithDeliveryQueue(std::move(deliveryQueue), std::weak_ptr<void>(target), bind(method));
  }
  template <class T>
  static std::shared_ptr<QEMSelectorChannel> mainQueueDeliveryChannelWithTarget(const std::shared_ptr<T>& target,
                                                                                void (T::*method)(const PHSMessage&)) {
    return mainQueueDeliveryChannel(std::weak_ptr<void>(target), bind(method));
  }

  void deliverMessage(const PHSMessage& message) override;

 private:
  QEMSelectorChannel(platform::dispatch::QueuePtr deliveryQueue, std::weak_ptr<void> target, Selector selector);

  template <class T>
  static Selector bind(void (T::*method)(const PHSMessage&)) {
    if (!method) return nullptr;
    return [method](const std::shared_ptr<void>& target, const PHSMessage& message) {
      (static_cast<T*>(target.get())->*method)(message);
    };
  }

  const std::weak_ptr<void> target_;
  const Selector selector_;
};

// Calls a block with every message, on the delivery queue.
class QEMBlockChannel : public QEMChannel {
 public:
  using Block = std::function<void(const PHSMessage& message)>;

  // A missing block is logged; the channel then never delivers.
  static std::shared_ptr<QEMBlockChannel> initWithDeliveryQueue(platform::dispatch::QueuePtr deliveryQueue,
                                                                Block block);
  static std::shared_ptr<QEMBlockChannel> mainQueueDeliveryChannelWithBlock(Block block);

  void deliverMessage(const PHSMessage& message) override;

 private:
  QEMBlockChannel(platform::dispatch::QueuePtr deliveryQueue, Block block);

  const Block block_;
};
