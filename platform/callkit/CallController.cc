#include "platform/callkit/CallController.h"

#include <set>
#include <utility>

#include "platform/callkit/Provider.h"

namespace platform::callkit {

using platform::dispatch::DispatchQueue;
using platform::dispatch::QueuePtr;

CallController::CallController(QueuePtr queue, std::shared_ptr<CallDirectory> directory)
    : queue_(queue ? std::move(queue) : DispatchQueue::main()),
      directory_(directory ? std::move(directory) : CallDirectory::shared()) {}

void CallController::requestTransaction(const TransactionPtr& transaction, Completion completion) {
  auto fail = [](int64_t code, const char* text) {
    return std::optional<Error>(Error{Error::Domain::requestTransaction, code, text});
  };
  std::optional<Error> error;
  auto provider = directory_->provider();
  if (!transaction || transaction->actions().empty()) {
    error = fail(Error::kEmptyTransaction, "The transaction has no actions.");
  } else if (!provider || provider->isInvalidated()) {
    error = fail(Error::kUnknownCallProvider, "No provider is in charge of the call screen.");
  } else {
    std::set<UUID> startedHere;
    for (const auto& action : transaction->actions()) {
      auto callAction = AsCallAction(action);
      if (!callAction) {
        error = fail(Error::kInvalidAction, "The transaction holds an action about no call.");
        break;
      }
      const UUID& uuid = callAction->callUUID();
      const bool onScreen = directory_->hasActiveCall(uuid) || startedHere.count(uuid) > 0;
      if (action->kind() == ActionKind::startCall) {
        if (onScreen) {
          error = fail(Error::kCallUUIDAlreadyExists, "A call with this UUID is already on screen.");
          break;
        }
        startedHere.insert(uuid);
      } else if (!onScreen) {
        error = fail(Error::kUnknownCallUUID, "No call with this UUID is on screen.");
        break;
      }
    }
  }
  if (completion) queue_->async([completion = std::move(completion), error] { completion(error); });
  if (!error) provider->performTransaction(transaction);
}

}  // namespace platform::callkit
