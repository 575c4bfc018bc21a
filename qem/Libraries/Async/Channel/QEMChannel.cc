#include "qem/Libraries/Async/Channel/QEMChannel.h"

#include <utility>

#include "app/Dispatch/QEMDispatch.h"
#include "app/Logging/EUKLog.h"
#include "qem/QEMHostLogMetadata.h"

using platform::dispatch::QueuePtr;

QEMChannel::Queues QEMChannel::makeQueues(const char* className, QueuePtr delivery) {
  auto dispatch = QEMDispatch::hostInstance();
  if (!delivery) {
    EUK_LOG_WITH_METADATA(EUKLogLevelFault, QEMHostLogMetadata(), "%@ requires a delivery queue.",
                          std::string(className));
    delivery = dispatch->mainQueue();
  }
  // Serial and targeting the delivery queue: one message at a time, in order.
  Queues queues;
  queues.ordering = dispatch->createQueueWithLabel("", {}, delivery);
  queues.delivery = std::move(delivery);
  return queues;
}

QEMChannel::QEMChannel(const char* className, QueuePtr deliveryQueue)
    : QEMChannel(makeQueues(className, std::move(deliveryQueue))) {}

QEMChannel::QEMChannel(Queues queues)
    : PHSChannel(std::move(queues.ordering)), deliveryQueue_(std::move(queues.delivery)) {}

std::shared_ptr<QEMChannel> QEMChannel::initWithDeliveryQueue(QueuePtr deliveryQueue) {
  return std::shared_ptr<QEMChannel>(new QEMChannel("QEMChannel", std::move(deliveryQueue)));
}

std::shared_ptr<QEMChannel> QEMChannel::init() {
  EUK_LOG_WITH_METADATA(EUKLogLevelFault, QEMHostLogMetadata(), "%@ does not support this initializer.",
                        std::string("QEMChannel"));
  return nullptr;
}

std::shared_ptr<QEMChannel> QEMChannel::initForMainThread() { return init(); }

void QEMChannel::invalidate() {
  std::lock_guard lock(mutex_);
  invalidated_ = true;
}

bool QEMChannel::isInvalidated() const {
  std::lock_guard lock(mutex_);
  return invalidated_;
}

void QEMChannel::deliverUnlessInvalidated(const std::function<void()>& body) {
  std::lock_guard lock(mutex_);
  if (invalidated_) return;
  body();
}

// ---------------------------------------------------------------- selector

QEMSelectorChannel::QEMSelectorChannel(QueuePtr deliveryQueue, std::weak_ptr<void> target, Selector selector)
    : QEMChannel("QEMSelectorChannel", std::move(deliveryQueue)),
      target_(std::move(target)),
      selector_(std::move(selector)) {
  if (target_.expired() || !selector_) {
    EUK_LOG_WITH_METADATA(EUKLogLevelFault, QEMHostLogMetadata(), "%@ requires target and selector.",
                          std::string("QEMSelectorChannel"));
  }
}

std::shared_ptr<QEMSelectorChannel> QEMSelectorChannel::initWithDeliveryQueue(QueuePtr deliveryQueue,
                                                                              std::weak_ptr<void> target,
                                                                              Selector selector) {
  return std::shared_ptr<QEMSelectorChannel>(
      new QEMSelectorChannel(std::move(deliveryQueue), std::move(target), std::move(selector)));
}

std::shared_ptr<QEMSelectorChannel> QEMSelectorChannel::mainQueueDeliveryChannel(std::weak_ptr<void> target,
                                                                                 Selector selector) {
  return initWithDeliveryQueue(QEMDispatch::hostInstance()->mainQueue(), std::move(target), std::move(selector));
}

void QEMSelectorChannel::deliverMessage(const PHSMessage& message) {
  auto target = target_.lock();
  if (!target || !selector_) return;
  deliverUnlessInvalidated([&] { selector_(target, message); });
}

// ---------------------------------------------------------------- block

QEMBlockChannel::QEMBlockChannel(QueuePtr deliveryQueue, Block block)
    : QEMChannel("QEMBlockChannel", std::move(deliveryQueue)), block_(std::move(block)) {
  if (!block_) {
    EUK_LOG_WITH_METADATA(EUKLogLevelFault, QEMHostLogMetadata(), "%@ requires a block.",
                          std::string("QEMBlockChannel"));
  }
}

std::shared_ptr<QEMBlockChannel> QEMBlockChannel::initWithDeliveryQueue(QueuePtr deliveryQueue, Block block) {
  return std::shared_ptr<QEMBlockChannel>(new QEMBlockChannel(std::move(deliveryQueue), std::move(block)));
}

std::shared_ptr<QEMBlockChannel> QEMBlockChannel::mainQueueDeliveryChannelWithBlock(Block block) {
  return initWithDeliveryQueue(QEMDispatch::hostInstance()->mainQueue(), std::move(block));
}

void QEMBlockChannel::deliverMessage(const PHSMessage& message) {
  if (!block_) return;
  deliverUnlessInvalidated([&] { block_(message); });
}
