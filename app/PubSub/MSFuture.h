#pragma once

#include <memory>
#include <mutex>

#include "app/PubSub/PSObject.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/DispatchSync.h"

// Turns one delivery into a blocking wait: subscribe the future itself as the
// subscriber, with its own block() and queue(), then read message().
//
//   auto future = MSFuture::future();
//   publisher.addSubscriber(future, JoinedEvent::staticEventClass(), future->block(), future->queue());
//   PSEventRef joined = future->message();
//
// Subscribers must be held by std::shared_ptr, so futures are made only
// through the factories.
class MSFuture : public PSObject {
public:
    // The deadline meaning "wait forever".
    static constexpr platform::dispatch::TimePoint kForever = platform::dispatch::TimePoint::max();

    static std::shared_ptr<MSFuture> future();
    // |timeout| is an absolute deadline on the process clock.
    static std::shared_ptr<MSFuture> futureWithTimeout(platform::dispatch::TimePoint timeout);

    // Calls onInvoked() on its owner, which must be an MSFuture.
    const MSBlock& block() const { return block_; }
    // The global background queue: delivery never waits for the reader.
    platform::dispatch::QueuePtr queue() const;
    platform::dispatch::TimePoint timeout() const;
    void setTimeout(platform::dispatch::TimePoint timeout);

    // Stores |message| (replacing an earlier one) and wakes one reader.
    void onInvoked(const PSEventRef& message);
    // The stored message at once if there is one; otherwise waits until one
    // arrives or the deadline passes (nullptr then).
    PSEventRef message();

protected:
    explicit MSFuture(platform::dispatch::TimePoint timeout);

private:
    platform::dispatch::DispatchSemaphore semaphore_{0};
    const MSBlock block_;
    mutable std::mutex mutex_;
    platform::dispatch::TimePoint timeout_;
    PSEventRef message_;
};
