#pragma once

#include <memory>
#include <mutex>

#include "app/Async/YOXAsyncRequest.h"
#include "app/PubSub/PSObject.h"
#include "platform/dispatch/DispatchQueue.h"

// Something that can be handed a message.
class MSInvocable {
public:
    virtual ~MSInvocable() = default;
    virtual void invokeWithMessage(const PSEventRef& message) = 0;
};

// One subscription: a handler, the queue it runs on and its subscriber, held
// weakly so that subscribing never keeps the subscriber alive.
class MSCallback : public PSObject,
                   public MSInvocable,
                   public YOXAsyncRequest,
                   public std::enable_shared_from_this<MSCallback> {
public:
    // Runs on the queue current at the time of this call.
    static std::shared_ptr<MSCallback> callbackWithOwner(const std::shared_ptr<PSObject>& owner, MSBlock block);
    static std::shared_ptr<MSCallback> callbackWithOwner(const std::shared_ptr<PSObject>& owner, MSBlock block,
                                                         platform::dispatch::QueuePtr queue);

    // A null |queue| means the current queue: a callback always has one.
    MSCallback(const std::shared_ptr<PSObject>& owner, MSBlock block, platform::dispatch::QueuePtr queue);

    // The subscriber while it lives, else nullptr.
    std::shared_ptr<PSObject> owner() const;
    const platform::dispatch::QueuePtr& queue() const { return queue_; }

    // Calls the handler at once when its queue is the current one, otherwise
    // queues the call there. Exceptions from the handler are logged either way.
    void invokeWithMessage(const PSEventRef& message) override;
    // Forgets the subscriber and the handler; pending deliveries do nothing.
    void cancel() override;

private:
    std::shared_ptr<const MSBlock> currentBlock() const;

    mutable std::mutex mutex_;
    std::weak_ptr<PSObject> owner_;
    std::shared_ptr<const MSBlock> block_;
    const platform::dispatch::QueuePtr queue_;
};
