#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "app/PubSub/PHSBlockChannel.h"
#include "app/PubSub/PHSChannel.h"

enum PHSBroadcastOptions : uint64_t {
    // Remember the last message and send it to channels added later.
    PHSBroadcastOptionReplayLastMessage = 1ull << 0,
};

// Fans every message sent to it out to its subchannels. Subchannels are held
// weakly: whoever wants the messages keeps the channel alive (or has another
// channel retain it).
class PHSBroadcast : public PHSChannel {
public:
    // Fans out inline on the sender's thread.
    static std::shared_ptr<PHSBroadcast> create();
    static std::shared_ptr<PHSBroadcast> createWithQueue(platform::dispatch::QueuePtr queue);
    static std::shared_ptr<PHSBroadcast> createWithOptions(uint64_t options, platform::dispatch::QueuePtr queue);
    static std::shared_ptr<PHSBroadcast> createForMainThread();

    // Live subchannels.
    size_t subscriberCount() const;
    // Both pass through this broadcast's queue rule, so on a queued broadcast
    // they are ordered with deliveries.
    void addSubchannel(std::shared_ptr<PHSChannel> channel);
    void removeSubchannel(std::shared_ptr<PHSChannel> channel);
    // Adds a main-thread callback channel and returns it; the caller must keep
    // it for as long as it wants messages.
    std::shared_ptr<PHSBlockChannel> subscribe(PHSBlockChannel::Block block);

    void deliverMessage(const PHSMessage& message) override;

    uint64_t options() const { return options_; }

protected:
    PHSBroadcast(uint64_t options, platform::dispatch::QueuePtr queue);
    explicit PHSBroadcast(ForMainThread);

private:
    // Under mutex_: drops entries whose channel has died.
    void pruneLocked() const;

    const uint64_t options_ = 0;
    mutable std::recursive_mutex mutex_;
    mutable std::vector<std::weak_ptr<PHSChannel>> channels_;
    PHSMessage lastKnownValue_;
};
