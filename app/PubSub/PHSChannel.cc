#include "app/PubSub/PHSChannel.h"

#include <utility>

using platform::dispatch::DispatchQueue;
using platform::dispatch::QueuePtr;

PHSChannel::PHSChannel(QueuePtr queue) : queue_(std::move(queue)) {}

PHSChannel::PHSChannel(ForMainThread) : queue_(DispatchQueue::main()), useMainThread_(true) {}

PHSChannel::~PHSChannel() = default;

void PHSChannel::runBlockOnQueue(std::function<void()> task) {
    if (!task) return;
    if (!queue_ || (useMainThread_ && platform::dispatch::isMainThread())) {
        task();
        return;
    }
    queue_->async(std::move(task));
}

void PHSChannel::send(const PHSMessage& message) {
    // The task keeps the channel alive until it has delivered.
    auto self = weak_from_this().lock();
    runBlockOnQueue([self, raw = this, message] { (self ? self.get() : raw)->deliverMessage(message); });
}

void PHSChannel::deliverMessage(const PHSMessage&) {}

void PHSChannel::retainChannel(std::shared_ptr<PHSChannel> channel) {
    if (!channel) return;
    std::lock_guard lock(retainedChannelsMutex_);
    retainedChannels_.push_back(std::move(channel));
}
