#pragma once

// A publisher that passes on a value only when it differs from the previous
// one it passed on (per subscriber).

#include <memory>
#include <optional>
#include <utility>

#include "orvandakit/Common/EventPublishing/ReactiveStreams.h"

namespace ongoing_call {

template <class T>
class RemoveDuplicates final : public reactive::Publisher<T> {
 public:
  explicit RemoveDuplicates(std::shared_ptr<reactive::Publisher<T>> upstream) : upstream_(std::move(upstream)) {}

  void receive(const std::shared_ptr<reactive::Subscriber<T>>& subscriber) override {
    if (!subscriber) return;
    upstream_->receive(std::make_shared<Inner>(subscriber));
  }

 private:
  class Inner final : public reactive::Subscriber<T> {
   public:
    explicit Inner(std::shared_ptr<reactive::Subscriber<T>> downstream) : downstream_(std::move(downstream)) {}
    // The downstream asks and cancels through the upstream's subscription.
    void receive(const std::shared_ptr<reactive::Subscription>& subscription) override {
      downstream_->receive(subscription);
    }
    reactive::Demand receive(const T& value) override {
      // A dropped value used one unit of demand: ask for it again.
      if (last_ && *last_ == value) return reactive::Demand::max(1);
      last_ = value;
      return downstream_->receive(value);
    }
    void receiveCompletion() override { downstream_->receiveCompletion(); }

   private:
    const std::shared_ptr<reactive::Subscriber<T>> downstream_;
    std::optional<T> last_;
  };

  const std::shared_ptr<reactive::Publisher<T>> upstream_;
};

}  // namespace ongoing_call
