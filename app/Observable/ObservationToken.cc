#include "app/Observable/ObservationToken.h"

namespace vantrel {

CancellableToken::CancellableToken(std::function<void()> onCancel) : onCancel_(std::move(onCancel)) {}

CancellableToken::~CancellableToken() {
  if (!isCancelled_.exchange(true) && onCancel_) onCancel_();
}

void CancellableToken::cancel() {
  if (isCancelled_.exchange(true)) return;
  // Only the claiming call gets here, so the callback can be moved out and
  // released once it has run.
  std::function<void()> onCancel = std::move(onCancel_);
  onCancel_ = nullptr;
  if (onCancel) onCancel();
}

ObservationTokens::ObservationTokens(std::vector<ObservationTokenPtr> tokens) : tokens_(std::move(tokens)) {}

void ObservationTokens::cancel() {
  if (isCancelled_.exchange(true)) return;
  for (const auto& token : tokens_) {
    if (token) token->cancel();
  }
}

}  // namespace vantrel
