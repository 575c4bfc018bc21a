#include "app/PubSub/PHSBroadcast.h"

#include <algorithm>
#include <utility>

using platform::dispatch::QueuePtr;

namespace {
bool sameChannel(const std::weak_ptr<PHSChannel>& a, const std::shared_ptr<PHSChannel>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}
}  // namespace

PHSBroadcast::PHSBroadcast(uint64_t options, QueuePtr queue) : PHSChannel(std::move(queue)), options_(options) {}

PHSBroadcast::PHSBroadcast(ForMainThread) : PHSChannel(ForMainThread{}) {}

std::shared_ptr<PHSBroadcast> PHSBroadcast::create() { return createWithQueue(nullptr); }

std::shared_ptr<PHSBroadcast> PHSBroadcast::createWithQueue(QueuePtr queue) {
    return createWithOptions(0, std::move(queue));
}

std::shared_ptr<PHSBroadcast> PHSBroadcast::createWithOptions(uint64_t options, QueuePtr queue) {
    return std::shared_ptr<PHSBroadcast>(new PHSBroadcast(options, std::move(queue)));
}

std::shared_ptr<PHSBroadcast> PHSBroadcast::createForMainThread() {
    return std::shared_ptr<PHSBroadcast>(new PHSBroadcast(ForMainThread{}));
}

void PHSBroadcast::pruneLocked() const {
    std::erase_if(channels_, [](const std::weak_ptr<PHSChannel>& c) { return c.expired(); });
}

size_t PHSBroadcast::subscriberCount() const {
    std::lock_guard lock(mutex_);
    pruneLocked();
    return channels_.size();
}

void PHSBroadcast::addSubchannel(std::shared_ptr<PHSChannel> channel) {
    if (!channel) return;
    auto self = std::static_pointer_cast<PHSBroadcast>(shared_from_this());
    runBlockOnQueue([self, channel = std::move(channel)] {
        std::lock_guard lock(self->mutex_);
        self->pruneLocked();
        auto& channels = self->channels_;
        if (std::none_of(channels.begin(), channels.end(), [&](const auto& c) { return sameChannel(c, channel); })) {
            channels.push_back(channel);
        }
        // Replayed under the lock so that no newer message overtakes it.
        if ((self->options_ & PHSBroadcastOptionReplayLastMessage) && self->lastKnownValue_.has_value()) {
            channel->send(self->lastKnownValue_);
        }
    });
}

void PHSBroadcast::removeSubchannel(std::shared_ptr<PHSChannel> channel) {
    if (!channel) return;
    auto self = std::static_pointer_cast<PHSBroadcast>(shared_from_this());
    runBlockOnQueue([self, channel = std::move(channel)] {
        std::lock_guard lock(self->mutex_);
        std::erase_if(self->channels_,
                      [&](const std::weak_ptr<PHSChannel>& c) { return c.expired() || sameChannel(c, channel); });
    });
}

std::shared_ptr<PHSBlockChannel> PHSBroadcast::subscribe(PHSBlockChannel::Block block) {
    auto channel = PHSBlockChannel::channelWithBlockMainThread(std::move(block));
    addSubchannel(channel);
    return channel;
}

void PHSBroadcast::deliverMessage(const PHSMessage& message) {
    std::vector<std::shared_ptr<PHSChannel>> snapshot;
    {
        std::lock_guard lock(mutex_);
        snapshot.reserve(channels_.size());
        for (const auto& weak : channels_) {
            if (auto channel = weak.lock()) snapshot.push_back(std::move(channel));
        }
        if (options_ & PHSBroadcastOptionReplayLastMessage) lastKnownValue_ = message;
    }
    for (const auto& channel : snapshot) channel->send(message);
}
