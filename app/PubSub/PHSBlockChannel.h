#pragma once

#include <functional>
#include <memory>

#include "app/PubSub/PHSChannel.h"

// A channel that hands each message to a callback.
class PHSBlockChannel : public PHSChannel {
public:
    using Block = std::function<void(const PHSMessage& message)>;

    static std::shared_ptr<PHSBlockChannel> create(Block block, platform::dispatch::QueuePtr queue);
    static std::shared_ptr<PHSBlockChannel> createForMainThread(Block block);
    // On the main queue, always queued (no main-thread shortcut).
    static std::shared_ptr<PHSBlockChannel> channelWithBlockMainQueue(Block block);
    // On the main queue, inline when sent from the main thread.
    static std::shared_ptr<PHSBlockChannel> channelWithBlockMainThread(Block block);

    // Calls the callback, if there is one.
    void deliverMessage(const PHSMessage& message) override;

protected:
    PHSBlockChannel(Block block, platform::dispatch::QueuePtr queue);
    PHSBlockChannel(Block block, ForMainThread);

private:
    const Block block_;
};
