#pragma once

// The app's way to ask the call screen for actions.

#include <functional>
#include <memory>
#include <optional>

#include "platform/callkit/Action.h"
#include "platform/callkit/CallDirectory.h"
#include "platform/callkit/CallKitTypes.h"
#include "platform/dispatch/DispatchQueue.h"

namespace platform::callkit {

// Asks the provider of a directory for transactions; completions run on the
// controller's queue (the main queue when none is given).
class CallController {
 public:
  using Completion = std::function<void(std::optional<Error>)>;

  explicit CallController(platform::dispatch::QueuePtr queue,
                          std::shared_ptr<CallDirectory> directory = CallDirectory::shared());

  // Checked before anything is done: an empty transaction, no provider in
  // charge, an action about no call, a start for a call on screen or another
  // action for a call not on screen fail the whole request.
  void requestTransaction(const TransactionPtr& transaction, Completion completion);

  const std::shared_ptr<CallDirectory>& directory() const { return directory_; }

 private:
  const platform::dispatch::QueuePtr queue_;
  const std::shared_ptr<CallDirectory> directory_;
};

}  // namespace platform::callkit
