#include "protos/wire/logic/viewer_channel.h"

#include <gtest/gtest.h>

#include "protos/wire/logic/channel_test_hex.h"

namespace viewer {
namespace {

using channel_test::Hex;
using channel_test::Unhex;
using communication::media::viewer::ServerResourceAck;

ServerResourceSnapshot Snapshot(int64_t id, int64_t version) {
  ServerResourceSnapshot snapshot;
  snapshot.set_id(id);
  snapshot.set_version(version);
  return snapshot;
}

TEST(ViewerAcks, OnePerSnapshotInOrderWithKindsForThreeKindsOnly) {
  ViewerChannelToClient message;
  auto add = [&](int64_t id, int64_t version) -> ServerResourceSnapshot& {
    return *message.add_resources() = Snapshot(id, version);
  };
  add(1, 10).mutable_participants()->set_participant_count(3);
  add(2, 20).mutable_viewer_session_status();
  add(3, 30).mutable_video_assignment();
  add(4, 40).mutable_display_info();
  add(5, 50).mutable_settings();

  const std::optional<ViewerChannelFromClient> acks = AcksFor(message);
  ASSERT_TRUE(acks);
  ASSERT_EQ(acks->resource_acks_size(), 5);
  const ServerResourceAck::ResourceCase expected[] = {
      ServerResourceAck::kParticipants, ServerResourceAck::RESOURCE_NOT_SET, ServerResourceAck::kVideoAssignment,
      ServerResourceAck::kDisplayInfo, ServerResourceAck::RESOURCE_NOT_SET};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(acks->resource_acks(i).id(), i + 1);
    EXPECT_EQ(acks->resource_acks(i).version(), (i + 1) * 10);
    EXPECT_EQ(acks->resource_acks(i).resource_case(), expected[i]);
  }
  // The first acknowledgement on the wire: {1: 1, 2: 10, 3: true}.
  EXPECT_EQ(Hex(acks->resource_acks(0).SerializeAsString()), "0801" "100a" "1801");
  EXPECT_FALSE(acks->has_rpc_request());
}

TEST(ViewerAcks, NothingToAcknowledge) {
  ViewerChannelToClient responseOnly;
  responseOnly.mutable_rpc_response()->set_request_id(1);
  EXPECT_FALSE(AcksFor(responseOnly));
}

TEST(ViewerRequests, IdsCountFromOneAcrossKinds) {
  channel::RequestIdCounter ids;
  const ViewerChannelFromClient subscribe = MakeSubscribeToAllRequest(ids);
  // rpcRequest {requestId: 1, subscribeToResourceUpdates {all five true}}
  EXPECT_EQ(Hex(subscribe.SerializeAsString()), "120e" "0801" "1a0a" "0801" "1001" "1801" "2001" "2801");
  EXPECT_EQ(MakeSetVideoLayoutRequest(ids, SetVideoLayoutRequest()).rpc_request().request_id(), 2);
  const ViewerChannelFromClient leave = MakeLeaveRequest(ids);
  EXPECT_EQ(leave.rpc_request().request_id(), 3);
  EXPECT_TRUE(leave.rpc_request().has_leave());
}

TEST(ViewerVideoAssignment, NewestOfSeveralInOneMessageStands) {
  ViewerChannelToClient message;
  EXPECT_EQ(NewestVideoAssignment(message), nullptr);
  auto add = [&](int64_t version, int tile) {
    ServerResourceSnapshot& s = *message.add_resources() = Snapshot(9, version);
    s.mutable_video_assignment()->add_tiles()->set_tile_id(tile);
  };
  add(4, 1);
  message.add_resources()->mutable_participants();
  add(7, 2);
  add(5, 3);
  const ServerResourceSnapshot* newest = NewestVideoAssignment(message);
  ASSERT_NE(newest, nullptr);
  EXPECT_EQ(newest->version(), 7);
  EXPECT_EQ(newest->video_assignment().tiles(0).tile_id(), 2);
}

TEST(ViewerVideoAssignment, AppliedOnlyWhenNewer) {
  VideoAssignmentVersions versions;
  const std::pair<int64_t, bool> steps[] = {{3, true}, {3, false}, {2, false}, {4, true}};
  for (const auto& [version, applied] : steps) {
    SCOPED_TRACE(version);
    EXPECT_EQ(versions.Accept(Snapshot(1, version)), applied);
  }
  EXPECT_EQ(versions.lastApplied(), 4);
}

TEST(ViewerParticipants, WaitingUntilConnectedThenLatched) {
  ParticipantsGate gate;
  Participants p;
  const std::pair<int, ParticipantsGate::State> steps[] = {
      {0, ParticipantsGate::State::kWaiting},
      {-4, ParticipantsGate::State::kWaiting},
      {5, ParticipantsGate::State::kConnected},
      {0, ParticipantsGate::State::kConnected},
  };
  for (const auto& [count, state] : steps) {
    SCOPED_TRACE(count);
    p.set_participant_count(count);
    EXPECT_EQ(gate.Apply(p), state);
  }
}

TEST(ViewerSession, EndReasonsOutsideTheKnownOnesReadAsUnknown) {
  ViewerSessionStatus status;
  ASSERT_TRUE(status.ParseFromString(Unhex("08 01 10 07")));  // ended, reason 7
  EXPECT_EQ(EndReasonOf(status), ViewerSessionStatus::END_REASON_UNKNOWN);
  EXPECT_EQ(Hex(status.SerializeAsString()), "08011007");  // the value itself is kept
  status.set_end_reason(ViewerSessionStatus::END_REASON_SESSION_FAILED);
  EXPECT_EQ(EndReasonOf(status), ViewerSessionStatus::END_REASON_SESSION_FAILED);
}

TEST(ViewerWire, DisplayInfoSnapshotSurvivesReserialisation) {
  // resources {id: 2, version: 3, displayInfo {label {displayName: "N", type: 1}, avatarURL: "u"}}
  const std::string wire = Unhex("0a 10 08 02 10 03 22 0a 0a 05 0a 01 4e 10 01 12 01 75");
  ViewerChannelToClient message;
  ASSERT_TRUE(message.ParseFromString(wire));
  EXPECT_EQ(message.resources(0).display_info().label().display_name(), "N");
  EXPECT_EQ(message.SerializeAsString(), wire);
}

}  // namespace
}  // namespace viewer
