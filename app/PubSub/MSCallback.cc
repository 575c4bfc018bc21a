#include "app/PubSub/MSCallback.h"

#include <utility>

#include "app/PubSub/DispatchProtected.h"

using platform::dispatch::QueuePtr;

std::shared_ptr<MSCallback> MSCallback::callbackWithOwner(const std::shared_ptr<PSObject>& owner, MSBlock block) {
    return std::make_shared<MSCallback>(owner, std::move(block), PSCurrentQueue());
}

std::shared_ptr<MSCallback> MSCallback::callbackWithOwner(const std::shared_ptr<PSObject>& owner, MSBlock block,
                                                          QueuePtr queue) {
    return std::make_shared<MSCallback>(owner, std::move(block), std::move(queue));
}

MSCallback::MSCallback(const std::shared_ptr<PSObject>& owner, MSBlock block, QueuePtr queue)
    : owner_(owner),
      block_(block ? std::make_shared<const MSBlock>(std::move(block)) : nullptr),
      queue_(queue ? std::move(queue) : PSCurrentQueue()) {}

std::shared_ptr<PSObject> MSCallback::owner() const {
    std::lock_guard lock(mutex_);
    return owner_.lock();
}

std::shared_ptr<const MSBlock> MSCallback::currentBlock() const {
    std::lock_guard lock(mutex_);
    return block_;
}

void MSCallback::invokeWithMessage(const PSEventRef& message) {
    std::shared_ptr<const MSBlock> block;
    std::shared_ptr<PSObject> owner;
    {
        std::lock_guard lock(mutex_);
        if (!block_) return;
        block = block_;
        owner = owner_.lock();
    }
    if (!owner) return;
    if (PSIsCurrentQueue(queue_)) {
        PSRunProtected([&] { (*block)(owner, message); });
        return;
    }
    // The task keeps the callback, the subscriber and the event alive until it
    // runs, and then uses whatever handler the callback holds by then.
    dispatch_async_protected(queue_, [self = shared_from_this(), owner = std::move(owner), message] {
        if (auto current = self->currentBlock()) (*current)(owner, message);
    });
}

void MSCallback::cancel() {
    std::weak_ptr<PSObject> owner;
    std::shared_ptr<const MSBlock> block;
    {
        std::lock_guard lock(mutex_);
        owner.swap(owner_);
        block.swap(block_);
    }
    // The handler may hold the last reference to other participants: release
    // it outside the lock.
}
