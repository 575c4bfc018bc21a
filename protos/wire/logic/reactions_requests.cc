#include "protos/wire/logic/reactions_requests.h"

namespace reactions {

ReactionsChannelFromClient MakeReactRequest(channel::RequestIdCounter& ids, const Reaction& reaction) {
  ReactionsChannelFromClient message;
  auto* request = message.mutable_rpc_request();
  request->set_request_id(ids.next());
  *request->mutable_react()->mutable_reaction() = reaction;
  return message;
}

ReactionPushNotification PushOf(const ReactionsChannelToClient& message) {
  return message.has_push() ? message.push() : ReactionPushNotification();
}

}  // namespace reactions
