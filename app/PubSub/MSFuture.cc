#include "app/PubSub/MSFuture.h"

#include <algorithm>

using platform::dispatch::Duration;
using platform::dispatch::TimePoint;

namespace {
void forwardToFuture(const std::shared_ptr<PSObject>& owner, const PSEventRef& message) {
    if (auto* future = dynamic_cast<MSFuture*>(owner.get())) future->onInvoked(message);
}
}  // namespace

std::shared_ptr<MSFuture> MSFuture::future() { return futureWithTimeout(kForever); }

std::shared_ptr<MSFuture> MSFuture::futureWithTimeout(TimePoint timeout) {
    return std::shared_ptr<MSFuture>(new MSFuture(timeout));
}

MSFuture::MSFuture(TimePoint timeout) : block_(&forwardToFuture), timeout_(timeout) {}

platform::dispatch::QueuePtr MSFuture::queue() const {
    return platform::dispatch::DispatchQueue::global(platform::dispatch::QoS::Background);
}

TimePoint MSFuture::timeout() const {
    std::lock_guard lock(mutex_);
    return timeout_;
}

void MSFuture::setTimeout(TimePoint timeout) {
    std::lock_guard lock(mutex_);
    timeout_ = timeout;
}

void MSFuture::onInvoked(const PSEventRef& message) {
    {
        std::lock_guard lock(mutex_);
        message_ = message;
    }
    semaphore_.signal();
}

PSEventRef MSFuture::message() {
    TimePoint deadline;
    {
        std::lock_guard lock(mutex_);
        if (message_) return message_;
        deadline = timeout_;
    }
    if (deadline == kForever) {
        semaphore_.wait();
    } else {
        Duration remaining = deadline - platform::dispatch::clock().now();
        semaphore_.wait(std::max(remaining, Duration::zero()));
    }
    std::lock_guard lock(mutex_);
    return message_;
}
