#pragma once

// Once-only completion of an RPC: the owner of an RPC attaches a holder with
// its completion; whoever completes the RPC takes the completion out and
// calls it with the result. An RPC dropped before it completed still reports
// once, as canceled.
// Threading: signalling thread only.
// Errors: the only status the holder makes itself is ABORTED "RPC canceled.".

#include <absl/functional/any_invocable.h>
#include <absl/status/status.h>

namespace stennic {

using RpcCompletion = absl::AnyInvocable<void(absl::Status) &&>;

class RpcCompletionHolder {
 public:
  explicit RpcCompletionHolder(RpcCompletion completion);
  // Calls a completion that was never taken with ABORTED "RPC canceled.".
  virtual ~RpcCompletionHolder();
  RpcCompletionHolder(const RpcCompletionHolder&) = delete;
  RpcCompletionHolder& operator=(const RpcCompletionHolder&) = delete;

  // The completion; empty once taken. The holder is empty afterwards.
  RpcCompletion Take();
  // Takes the completion and calls it with |status|; false when it was taken
  // before (nothing is called).
  bool Complete(absl::Status status);
  bool has_completion() const { return static_cast<bool>(completion_); }

 private:
  RpcCompletion completion_;
};

}  // namespace stennic
