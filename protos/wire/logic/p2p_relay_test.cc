#include "protos/wire/logic/p2p_relay.h"

#include <gtest/gtest.h>

#include <random>

#include "protos/wire/communication/meetings/e2e_messaging/e2e_messaging.pb.h"
#include "protos/wire/logic/channel_test_hex.h"

namespace p2p {
namespace {

using channel_test::Hex;
using channel_test::Unhex;
using communication::meetings::e2e_messaging::MessageFromClient;
using communication::meetings::e2e_messaging::MessageToClient;

P2PMessage Offer(const std::string& sender, size_t sdpSize) {
  P2PMessage envelope;
  *envelope.mutable_sender() = IdentityFromParticipantId(sender);
  envelope.set_sequence_number(3);
  envelope.set_session_id("s3ss10n!");
  std::mt19937 engine(7);
  std::string sdp;
  for (size_t i = 0; i < sdpSize; ++i) sdp.push_back(static_cast<char>('a' + engine() % 26));
  envelope.mutable_offer()->set_sdp(sdp);
  return envelope;
}

// What the relay hands the peer for one message the client sent.
std::string Relayed(const std::string& fromClient, const std::string& source) {
  MessageFromClient sent;
  EXPECT_TRUE(sent.ParseFromString(fromClient));
  MessageToClient delivered;
  delivered.set_payload(sent.payload());
  delivered.set_source_participant_id(source);
  return delivered.SerializeAsString();
}

TEST(P2PRelay, LargeEnvelopeCrossesTheRelayInPieces) {
  const P2PMessage envelope = Offer("alice", 6000);
  const std::vector<std::string> wire = WrapForRelay(IdentityFromParticipantId("bob"), envelope);
  ASSERT_GT(wire.size(), 1u);
  RelayReceiver receiver;
  RelayReceiveResult last;
  for (const std::string& message : wire) {
    MessageFromClient sent;
    ASSERT_TRUE(sent.ParseFromString(message));
    ASSERT_EQ(sent.destination_participant_ids_size(), 1);
    EXPECT_EQ(sent.destination_participant_ids(0), "bob");
    EXPECT_FALSE(sent.flag());
    last = receiver.Receive(Relayed(message, "alice"));
  }
  ASSERT_EQ(last.outcome, RelayReceiveOutcome::kEnvelope);
  EXPECT_EQ(last.joinOutcome, FragmentJoinOutcome::kJoined);
  EXPECT_EQ(last.envelope->SerializeAsString(), envelope.SerializeAsString());
}

TEST(P2PRelay, SmallEnvelopeGoesWholeAndPeersOfOtherKindsGetAnEmptyAddress) {
  Identity registered;
  registered.set_registration_id(std::string("\x01\x02", 2));
  const std::vector<std::string> wire = WrapForRelay(registered, Offer("alice", 10));
  ASSERT_EQ(wire.size(), 1u);
  MessageFromClient sent;
  ASSERT_TRUE(sent.ParseFromString(wire[0]));
  ASSERT_EQ(sent.destination_participant_ids_size(), 1);
  EXPECT_EQ(sent.destination_participant_ids(0), "");
}

TEST(P2PRelay, ReceiveRefusesBadInputAndForgedSenders) {
  const std::string whole = WrapForRelay(IdentityFromParticipantId("bob"), Offer("alice", 10))[0];
  const std::vector<std::string> pieces = WrapForRelay(IdentityFromParticipantId("bob"), Offer("alice", 3000));
  Identity localOnly;
  localOnly.set_local_identity("alice");
  P2PMessage otherKind = Offer("alice", 10);
  *otherKind.mutable_sender() = localOnly;
  MessageToClient otherKindRelay;
  otherKindRelay.set_payload(otherKind.SerializeAsString());
  otherKindRelay.set_source_participant_id("alice");
  MessageToClient garbagePayload;
  garbagePayload.set_payload("\xff\xff");
  garbagePayload.set_source_participant_id("alice");

  struct Case {
    const char* name;
    std::string bytes;
    RelayReceiveOutcome expected;
  };
  const Case cases[] = {
      {"whole, true sender", Relayed(whole, "alice"), RelayReceiveOutcome::kEnvelope},
      {"whole, forged sender", Relayed(whole, "mallory"), RelayReceiveOutcome::kWrongSender},
      {"piece, forged sender", Relayed(pieces[0], "mallory"), RelayReceiveOutcome::kWrongSender},
      {"sender of another kind", otherKindRelay.SerializeAsString(), RelayReceiveOutcome::kWrongSender},
      {"not a relay message", Unhex("ff ff ff"), RelayReceiveOutcome::kUnparsableRelayMessage},
      {"payload is no envelope", garbagePayload.SerializeAsString(), RelayReceiveOutcome::kUnparsableEnvelope},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RelayReceiver receiver;
    const RelayReceiveResult result = receiver.Receive(c.bytes);
    EXPECT_EQ(result.outcome, c.expected);
    EXPECT_EQ(result.envelope.has_value(), c.expected == RelayReceiveOutcome::kEnvelope);
    EXPECT_EQ(receiver.joiner().pendingCount(), 0u);
  }
}

TEST(P2PRelayWire, GoldenBytes) {
  MessageToClient relay;
  relay.set_payload("\x0a\x00", 2);
  relay.set_source_participant_id("p");
  const std::string bytes = relay.SerializeAsString();
  EXPECT_EQ(Hex(bytes), "0a020a001201" "70");
  MessageToClient back;
  ASSERT_TRUE(back.ParseFromString(bytes));
  EXPECT_EQ(back.source_participant_id(), "p");
}

}  // namespace
}  // namespace p2p
