#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>

#include "app/PubSub/PSObject.h"
#include "app/PubSub/PSPublisher.h"
#include "orvandakit/Common/EventPublishing/ReactiveStreams.h"

namespace event_publishing_detail {
// Logged once per subscription, when its buffer first overflows.
void logBufferOverflow(const char* eventClassName, size_t limit);
}  // namespace event_publishing_detail

// One subscriber's registration on the bus. Events arrive on the queue that
// was current when the subscriber attached. Every path (delivery, request,
// cancel) holds one recursive lock, so the subscriber may request or cancel
// from within receive; events received beyond the demand wait in a bounded
// buffer, oldest first.
template <class Output>
class PSPublisherSubscription final : public PSObject,
                                      public reactive::Subscription,
                                      public std::enable_shared_from_this<PSPublisherSubscription<Output>> {
 public:
  using Value = std::shared_ptr<const Output>;
  using Downstream = reactive::Subscriber<Value>;
  // More than this many undelivered events means the subscriber stopped
  // asking; the oldest are dropped so memory stays bounded.
  static constexpr size_t kBufferLimit = 1024;

  static std::shared_ptr<PSPublisherSubscription> make(const std::shared_ptr<PSPublisher>& upstream,
                                                       std::shared_ptr<Downstream> downstream) {
    auto subscription =
        std::shared_ptr<PSPublisherSubscription>(new PSPublisherSubscription(upstream, std::move(downstream)));
    // The bus holds the subscription weakly and passes it back as owner.
    upstream->addSubscriber(std::static_pointer_cast<PSObject>(subscription), Output::staticEventClass(),
                            [](const std::shared_ptr<PSObject>& owner, const PSEventRef& message) {
                              auto* self = dynamic_cast<PSPublisherSubscription*>(owner.get());
                              if (!self || !message || !message->isKindOfEventClass(Output::staticEventClass())) {
                                return;
                              }
                              auto event = std::dynamic_pointer_cast<const Output>(message);
                              if (event) self->receive(event);
                            });
    return subscription;
  }

  void receive(const Value& event) {
    std::lock_guard lock(mutex_);
    if (!downstream_) return;
    if (demand_.isUnlimited()) {
      downstream_->receive(event);
      return;
    }
    buffer_.push_back(event);
    if (buffer_.size() > kBufferLimit) {
      buffer_.pop_front();
      if (!overflowLogged_) {
        overflowLogged_ = true;
        event_publishing_detail::logBufferOverflow(Output::staticEventClass().name, kBufferLimit);
      }
    }
    deliverBuffered();
  }

  void request(reactive::Demand demand) override {
    std::lock_guard lock(mutex_);
    if (!demand_.isUnlimited()) demand_ = demand_ + demand;
    deliverBuffered();
  }

  void cancel() override {
    std::lock_guard lock(mutex_);
    if (auto upstream = upstream_.lock()) upstream->removeSubscriber(this);
    downstream_.reset();
    buffer_.clear();
  }

  size_t bufferedCount() const {
    std::lock_guard lock(mutex_);
    return buffer_.size();
  }

 private:
  PSPublisherSubscription(const std::shared_ptr<PSPublisher>& upstream, std::shared_ptr<Downstream> downstream)
      : upstream_(upstream), downstream_(std::move(downstream)) {}

  void deliverBuffered() {
    while (downstream_ && !buffer_.empty() && demand_.wantsMore()) {
      Value event = std::move(buffer_.front());
      buffer_.pop_front();
      // The subscriber may cancel from here, which clears downstream_; keep
      // it alive for the call.
      auto downstream = downstream_;
      const reactive::Demand more = downstream->receive(event);
      if (!demand_.isUnlimited()) demand_ = demand_.afterOneDelivered() + more;
    }
  }

  const std::weak_ptr<PSPublisher> upstream_;
  mutable std::recursive_mutex mutex_;
  std::shared_ptr<Downstream> downstream_;
  reactive::Demand demand_ = reactive::Demand::none();
  std::deque<Value> buffer_;
  bool overflowLogged_ = false;
};

// Republishes one bus publisher's events of class Output (and its
// subclasses) as a reactive publisher. Nothing is ever reported as
// completion or failure.
template <class Output>
class CombinePSPublisher final : public reactive::Publisher<std::shared_ptr<const Output>> {
 public:
  using Value = std::shared_ptr<const Output>;
  explicit CombinePSPublisher(const std::shared_ptr<PSPublisher>& upstream) : upstream_(upstream) {}

  // With the upstream gone the subscriber gets nothing at all.
  void receive(const std::shared_ptr<reactive::Subscriber<Value>>& subscriber) override {
    auto upstream = upstream_.lock();
    if (!upstream || !subscriber) return;
    subscriber->receive(PSPublisherSubscription<Output>::make(upstream, subscriber));
  }

 private:
  const std::weak_ptr<PSPublisher> upstream_;
};
