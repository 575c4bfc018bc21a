#include "app/PubSub/PHSBlockChannel.h"

#include <utility>

using platform::dispatch::DispatchQueue;
using platform::dispatch::QueuePtr;

PHSBlockChannel::PHSBlockChannel(Block block, QueuePtr queue) : PHSChannel(std::move(queue)), block_(std::move(block)) {}

PHSBlockChannel::PHSBlockChannel(Block block, ForMainThread)
    : PHSChannel(ForMainThread{}), block_(std::move(block)) {}

std::shared_ptr<PHSBlockChannel> PHSBlockChannel::create(Block block, QueuePtr queue) {
    return std::shared_ptr<PHSBlockChannel>(new PHSBlockChannel(std::move(block), std::move(queue)));
}

std::shared_ptr<PHSBlockChannel> PHSBlockChannel::createForMainThread(Block block) {
    return std::shared_ptr<PHSBlockChannel>(new PHSBlockChannel(std::move(block), ForMainThread{}));
}

std::shared_ptr<PHSBlockChannel> PHSBlockChannel::channelWithBlockMainQueue(Block block) {
    return create(std::move(block), DispatchQueue::main());
}

std::shared_ptr<PHSBlockChannel> PHSBlockChannel::channelWithBlockMainThread(Block block) {
    return createForMainThread(std::move(block));
}

void PHSBlockChannel::deliverMessage(const PHSMessage& message) {
    if (block_) block_(message);
}
