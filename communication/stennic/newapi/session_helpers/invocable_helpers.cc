#include "communication/stennic/newapi/session_helpers/invocable_helpers.h"

#include <utility>

namespace stennic {

RpcCompletionHolder::RpcCompletionHolder(RpcCompletion completion) : completion_(std::move(completion)) {}

RpcCompletionHolder::~RpcCompletionHolder() {
  // Moved out before the call: the holder is already empty while it runs.
  if (RpcCompletion completion = Take()) std::move(completion)(absl::AbortedError("RPC canceled."));
}

RpcCompletion RpcCompletionHolder::Take() {
  RpcCompletion taken = std::move(completion_);
  completion_ = nullptr;
  return taken;
}

bool RpcCompletionHolder::Complete(absl::Status status) {
  RpcCompletion completion = Take();
  if (!completion) return false;
  std::move(completion)(std::move(status));
  return true;
}

}  // namespace stennic
