#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "app/Concurrency/LockfreeManagedAtomic.h"

namespace vantrel {

// A handle of one subscription or a group of them. Holding it keeps the
// subscription alive; releasing it ends deliveries; cancel() ends it now.
class ObservationToken {
 public:
  virtual ~ObservationToken() = default;
  virtual bool isCancelled() const = 0;
  virtual void cancel() = 0;
};

using ObservationTokenPtr = std::shared_ptr<ObservationToken>;

// Runs its callback exactly once: at the first cancel() or, if never
// cancelled, when released.
class CancellableToken final : public ObservationToken {
 public:
  explicit CancellableToken(std::function<void()> onCancel = {});
  ~CancellableToken() override;

  static std::shared_ptr<CancellableToken> make(std::function<void()> onCancel = {}) {
    return std::make_shared<CancellableToken>(std::move(onCancel));
  }

  bool isCancelled() const override { return isCancelled_.value(); }
  void cancel() override;

 private:
  LockfreeManagedAtomic<bool> isCancelled_{false};
  std::function<void()> onCancel_;
};

// A fixed group of tokens. cancel() cancels each once, in order. Releasing
// the group only releases the tokens; each reacts to its own release.
class ObservationTokens : public ObservationToken {
 public:
  explicit ObservationTokens(std::vector<ObservationTokenPtr> tokens);

  static std::shared_ptr<ObservationTokens> make(std::vector<ObservationTokenPtr> tokens) {
    return std::make_shared<ObservationTokens>(std::move(tokens));
  }

  bool isCancelled() const override { return isCancelled_.value(); }
  void cancel() override;
  const std::vector<ObservationTokenPtr>& tokens() const { return tokens_; }

 private:
  const std::vector<ObservationTokenPtr> tokens_;
  LockfreeManagedAtomic<bool> isCancelled_{false};
};

}  // namespace vantrel
