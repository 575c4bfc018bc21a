#pragma once

#include <functional>
#include <memory>

#include "app/PubSub/PHSChannel.h"

// A channel that calls a method on a target it holds weakly; messages sent
// after the target is gone are dropped.
class PHSSelectorChannel : public PHSChannel {
public:
    // The method to call, given the live target.
    using Selector = std::function<void(const std::shared_ptr<void>& target, const PHSMessage& message)>;

    template <class T>
    static std::shared_ptr<PHSSelectorChannel> create(const std::shared_ptr<T>& target,
                                                      void (T::*method)(const PHSMessage&),
                                                      platform::dispatch::QueuePtr queue) {
        return createWithSelector(target, bind(method), std::move(queue));
    }
    template <class T>
    static std::shared_ptr<PHSSelectorChannel> createForMainThread(const std::shared_ptr<T>& target,
                                                                   void (T::*method)(const PHSMessage&)) {
        return createForMainThreadWithSelector(target, bind(method));
    }
    // On the main queue, always queued (no main-thread shortcut).
    template <class T>
    static std::shared_ptr<PHSSelectorChannel> channelWithTargetMainQueue(const std::shared_ptr<T>& target,
                                                                          void (T::*method)(const PHSMessage&)) {
        return createWithSelector(target, bind(method), platform::dispatch::DispatchQueue::main());
    }
    // On the main queue, inline when sent from the main thread.
    template <class T>
    static std::shared_ptr<PHSSelectorChannel> channelWithTargetMainThread(const std::shared_ptr<T>& target,
                                                                           void (T::*method)(const PHSMessage&)) {
        return createForMainThreadWithSelector(target, bind(method));
    }

    static std::shared_ptr<PHSSelectorChannel> createWithSelector(std::weak_ptr<void> target, Selector selector,
                                                                  platform::dispatch::QueuePtr queue);
    static std::shared_ptr<PHSSelectorChannel> createForMainThreadWithSelector(std::weak_ptr<void> target,
                                                                               Selector selector);

    // nullptr once the target is destroyed.
    std::shared_ptr<void> target() const { return target_.lock(); }
    const Selector& selector() const { return selector_; }

    void deliverMessage(const PHSMessage& message) override;

protected:
    PHSSelectorChannel(std::weak_ptr<void> target, Selector selector, platform::dispatch::QueuePtr queue);
    PHSSelectorChannel(std::weak_ptr<void> target, Selector selector, ForMainThread);

private:
    template <class T>
    static Selector bind(void (T::*method)(const PHSMessage&)) {
        return [method](const std::shared_ptr<void>& target, const PHSMessage& message) {
            (static_cast<T*>(target.get())->*method)(message);
        };
    }

    const std::weak_ptr<void> target_;
    const Selector selector_;
};
