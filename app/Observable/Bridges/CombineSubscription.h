#pragma once

#include <memory>

#include "app/Concurrency/LockfreeManagedAtomic.h"
#include "app/Observable/Bridges/Publisher.h"
#include "app/Observable/ObservationToken.h"

namespace vantrel {

// The token of one subscriber of a publisher seen as an observable: it ends
// the publisher subscription at the first cancel(), or when released.
class CombineSubscription final : public ObservationToken {
 public:
  explicit CombineSubscription(std::shared_ptr<combine::Cancellable> cancellable)
      : cancellable_(std::move(cancellable)) {}

  bool isCancelled() const override { return isCancelled_.value(); }
  void cancel() override {
    if (isCancelled_.exchange(true)) return;
    cancellable_->cancel();
  }

 private:
  const std::shared_ptr<combine::Cancellable> cancellable_;
  LockfreeManagedAtomic<bool> isCancelled_{false};
};

}  // namespace vantrel
