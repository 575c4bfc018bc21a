#include <gtest/gtest.h>

#include "protos/wire/communication/meetings/p2p/p2p_message.pb.h"
#include "protos/wire/logic/channel_test_hex.h"
#include "protos/wire/logic/p2p_identity.h"

namespace p2p {
namespace {

using channel_test::Hex;
using channel_test::Unhex;
using communication::meetings::p2p::P2PMessage;

TEST(P2PMessageWire, GoldenBytes) {
  P2PMessage envelope;
  *envelope.mutable_sender() = IdentityFromParticipantId("a");
  envelope.set_sequence_number(1);
  envelope.set_session_id("S");
  envelope.mutable_switch_request()->set_bitrate_bps(0);
  envelope.mutable_switch_request()->set_send_p2p(true);
  // sender {2: "a"}, 2: 1, 3: "S", 14: {1: 0, 2: 1}
  const std::string expected = "0a031201" "61" "1001" "1a0153" "72040800" "1001";
  EXPECT_EQ(Hex(envelope.SerializeAsString()), expected);
  P2PMessage back;
  ASSERT_TRUE(back.ParseFromString(Unhex(expected)));
  EXPECT_TRUE(back.switch_request().has_bitrate_bps());
  EXPECT_FALSE(back.switch_request().has_send_cloud());
  EXPECT_EQ(back.GetTypeName(), "communication.meetings.p2p.P2PMessage");
}

TEST(P2PMessageWire, PayloadsThisClientDoesNotReadSurviveByteForByte) {
  for (int field = 17; field <= 24; ++field) {
    SCOPED_TRACE(field);
    // Field |field|, wire type 2, holding an embedded message {1: 5}.
    std::string bytes;
    const int tag = field << 3 | 2;
    bytes.push_back(static_cast<char>(0x80 | (tag & 0x7f)));
    bytes.push_back(static_cast<char>(tag >> 7));
    bytes += Unhex("02 08 05");
    P2PMessage envelope;
    ASSERT_TRUE(envelope.ParseFromString(bytes));
    P2PMessage copy;
    copy.MergeFrom(envelope);
    EXPECT_EQ(copy.SerializeAsString(), bytes);
  }
}

TEST(P2PMessageWire, AnswerWithoutProvisionalIsFinal) {
  P2PMessage envelope;
  ASSERT_TRUE(envelope.ParseFromString(Unhex("5a 03 0a 01 76")));  // answer {sdp: "v"}
  EXPECT_FALSE(envelope.answer().has_provisional());
  EXPECT_FALSE(envelope.answer().provisional());
}

TEST(P2PIdentity, BuildingAndHashing) {
  EXPECT_EQ(IdentityHash(Identity()), 0u);
  EXPECT_EQ(IdentityFromRegistration(Registration()).endpoint_case(), Identity::ENDPOINT_NOT_SET);

  Registration registration;
  registration.set_ruv_registration_token("tok");
  registration.set_aux_value(9);
  const Identity fromToken = IdentityFromRegistration(registration);
  EXPECT_EQ(fromToken.ruv_registration_token(), "tok");
  EXPECT_EQ(fromToken.aux_value(), 0);

  registration.set_registration_id(std::string("\x00\x01", 2));
  EXPECT_EQ(IdentityFromRegistration(registration).registration_id(), std::string("\x00\x01", 2));

  // The kind is not mixed into the hash, but equality tells kinds apart.
  Identity local;
  local.set_local_identity("tok");
  EXPECT_EQ(IdentityHash(local), IdentityHash(fromToken));
  EXPECT_FALSE(SameEndpoint(local, fromToken));
  EXPECT_TRUE(SameEndpoint(IdentityFromParticipantId("x"), IdentityFromParticipantId("x")));
  EXPECT_EQ(ParticipantIdOf(local), "");
  EXPECT_EQ(ParticipantIdOf(IdentityFromParticipantId("x")), "x");
}

}  // namespace
}  // namespace p2p
