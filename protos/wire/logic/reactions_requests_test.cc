#include "protos/wire/logic/reactions_requests.h"

#include <gtest/gtest.h>

#include "protos/wire/logic/channel_test_hex.h"

namespace reactions {
namespace {

using channel_test::Hex;
using channel_test::Unhex;

Reaction Emoji(const std::string& text) {
  Reaction reaction;
  reaction.set_emoji(text);
  return reaction;
}

TEST(ReactionsRequests, IdsCountFromOneAndTheWireFormIsFixed) {
  channel::RequestIdCounter ids;
  const ReactionsChannelFromClient first = MakeReactRequest(ids, Emoji("A"));
  const ReactionsChannelFromClient second = MakeReactRequest(ids, Emoji("B"));
  EXPECT_EQ(first.rpc_request().request_id(), 1);
  EXPECT_EQ(second.rpc_request().request_id(), 2);
  // rpcRequest {requestId: 1, react {reaction {emoji: "A"}}}
  EXPECT_EQ(Hex(first.SerializeAsString()), "0a09" "0801" "1205" "0a03" "0a01" "41");
  EXPECT_EQ(second.rpc_request().react().reaction().emoji(), "B");
}

TEST(ReactionsRequests, ResponsesReachTheServiceAsEmptyPushes) {
  ReactionsChannelToClient response;
  response.mutable_rpc_response()->set_request_id(4);
  response.mutable_rpc_response()->mutable_status()->set_code(9);
  EXPECT_EQ(PushOf(response).reactions_size(), 0);
  EXPECT_EQ(PushOf(ReactionsChannelToClient()).reactions_size(), 0);
}

TEST(ReactionsRequests, PushDecodesAndSurvivesReserialisation) {
  // push {reactions {reaction {emoji: "A"}, count: 2, senderParticipantCounts {"p": 2}}}
  const std::string wire = Unhex("0a 10 0a 0e 0a 03 0a 01 41 10 02 22 05 0a 01 70 10 02");
  ReactionsChannelToClient message;
  ASSERT_TRUE(message.ParseFromString(wire));
  const ReactionPushNotification push = PushOf(message);
  ASSERT_EQ(push.reactions_size(), 1);
  EXPECT_EQ(push.reactions(0).count(), 2u);
  EXPECT_EQ(push.reactions(0).sender_participant_counts().at("p"), 2u);
  EXPECT_EQ(message.SerializeAsString(), wire);
}

}  // namespace
}  // namespace reactions
