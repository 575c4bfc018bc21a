#pragma once

// The requests and pushes of the "reactions" data channel.

#include <cstdint>

#include "protos/wire/communication/meetings/reactions/reactions.pb.h"
#include "protos/wire/logic/channel_request_ids.h"

namespace reactions {

using communication::meetings::reactions::Reaction;
using communication::meetings::reactions::ReactionPushNotification;
using communication::meetings::reactions::ReactionsChannelFromClient;
using communication::meetings::reactions::ReactionsChannelToClient;

// One reaction to send, under the counter's next request id.
ReactionsChannelFromClient MakeReactRequest(channel::RequestIdCounter& ids, const Reaction& reaction);

// What the reactions service gets from a received message: its push, or an
// empty push when the message carried a response (or nothing).
ReactionPushNotification PushOf(const ReactionsChannelToClient& message);

}  // namespace reactions
