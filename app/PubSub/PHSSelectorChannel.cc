#include "app/PubSub/PHSSelectorChannel.h"

#include <utility>

using platform::dispatch::QueuePtr;

PHSSelectorChannel::PHSSelectorChannel(std::weak_ptr<void> target, Selector selector, QueuePtr queue)
    : PHSChannel(std::move(queue)), target_(std::move(target)), selector_(std::move(selector)) {}

PHSSelectorChannel::PHSSelectorChannel(std::weak_ptr<void> target, Selector selector, ForMainThread)
    : PHSChannel(ForMainThread{}), target_(std::move(target)), selector_(std::move(selector)) {}

std::shared_ptr<PHSSelectorChannel> PHSSelectorChannel::createWithSelector(std::weak_ptr<void> target,
                                                                           Selector selector, QueuePtr queue) {
    return std::shared_ptr<PHSSelectorChannel>(
        new PHSSelectorChannel(std::move(target), std::move(selector), std::move(queue)));
}

std::shared_ptr<PHSSelectorChannel> PHSSelectorChannel::createForMainThreadWithSelector(std::weak_ptr<void> target,
                                                                                        Selector selector) {
    return std::shared_ptr<PHSSelectorChannel>(
        new PHSSelectorChannel(std::move(target), std::move(selector), ForMainThread{}));
}

void PHSSelectorChannel::deliverMessage(const PHSMessage& message) {
    // The target is read at delivery time, so a destroyed target drops it.
    auto target = target_.lock();
    if (target && selector_) selector_(target, message);
}
