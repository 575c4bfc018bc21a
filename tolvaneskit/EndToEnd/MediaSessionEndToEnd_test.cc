// The media library's session in a call: the call object makes it through
// the kit's provider on the shared signalling thread, the root runs the
// cloud set-up and the signalling connection against the local meetings
// service's Kvoz back end over the call's REST transport, and the kit binds
// it to the meeting with its default binding. Only the media connection is
// injected (MediaConnectionMaker); the fake below acts on its own, as the
// real connection does, so the same test runs on either. The real one runs
// against the service's media peer on 127.0.0.1.

#include <tuple>

#include "tolvaneskit/EndToEnd/EndToEndSupport.h"

namespace media_e2e {
namespace {

// The same checks run on the fake connection and on the real one against
// the media peer.
struct MediaE2EConnectionKind {
  const char* name;
  bool real;
};
const MediaE2EConnectionKind kMediaE2EConnectionKinds[] = {{"FakeConnection", false}, {"RealConnection", true}};

class MediaSessionBothConnectionsTest : public MediaSessionRealConnectionTest,
                                        public ::testing::WithParamInterface<MediaE2EConnectionKind> {
 protected:
  bool runsTheRealConnection() const override { return GetParam().real; }
};

TEST_P(MediaSessionBothConnectionsTest, ConnectsThroughTheRootAndDisconnectsAfterTheFinalStatistics) {
  BOJTolvaneCall& call = makeCall(connectionUnderTest());

  // Prepare connects the session: the back end adds it, and the session
  // learns the server's id before the meeting is bound.
  call.prepare(2, meetingId());
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return backend().sessionIds().size() == 1; }, kMediaE2EWait));
  const std::string serverID = backend().sessionIds().front();
  ASSERT_TRUE(waitForLog("id " + serverID)) << ::testing::PrintToString(log_.entries());
  EXPECT_FALSE(log_.contains("CONNECTED USER_REQUEST"));

  // Join binds it; its streams register and the media join completes.
  call.join(resolveInfo());
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return call.isConnected(); }, kMediaE2EWait))
      << ::testing::PrintToString(log_.entries());
  // The fake offers a microphone only; the real connection its camera too.
  std::multiset<tv::MediaType> kinds;
  for (const tv::MediaStream& stream : backend().streams(serverID, tv::UP)) {
    EXPECT_EQ(stream.participant_id(), "local-media-e2e");
    kinds.insert(stream.media_type());
  }
  const std::multiset<tv::MediaType> offered =
      GetParam().real ? std::multiset<tv::MediaType>{tv::AUDIO, tv::VIDEO} : std::multiset<tv::MediaType>{tv::AUDIO};
  EXPECT_EQ(kinds, offered);

  call.leave(3, 0);
  ASSERT_TRUE(waitForLog("DISCONNECTED USER_REQUEST")) << ::testing::PrintToString(log_.entries());
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return call.callState() == BOJTolvaneCallState::kLeft; }, kMediaE2EWait));
  EXPECT_EQ(log_.entries(), (std::vector<std::string>{"made INITIALIZED", "CONNECTING USER_REQUEST",
                                                      "id " + serverID, "CONNECTED USER_REQUEST",
                                                      "final statistics", "DISCONNECTED USER_REQUEST"}));
  EXPECT_EQ(std::count(events_->names.begin(), events_->names.end(), "BOJTolvaneCallJoinedEvent"), 1);
}

INSTANTIATE_TEST_SUITE_P(Connections, MediaSessionBothConnectionsTest, ::testing::ValuesIn(kMediaE2EConnectionKinds),
                         [](const ::testing::TestParamInfo<MediaE2EConnectionKind>& info) {
                           return std::string(info.param.name);
                         });

// A refused add ends the session with the reason the cloud set-up gives it,
// and the join fails.
struct MediaE2ERefusal {
  const char* name;
  std::function<void(local_meetings::LocalMeetingsRest&, local_meetings::LocalKvozBackend&)> refuse;
  const char* expectedEnd;
};

class MediaSessionRefusedAddTest
    : public MediaSessionRealConnectionTest,
      public ::testing::WithParamInterface<std::tuple<MediaE2EConnectionKind, MediaE2ERefusal>> {
 protected:
  bool runsTheRealConnection() const override { return std::get<0>(GetParam()).real; }
};

TEST_P(MediaSessionRefusedAddTest, EndsDisconnectedWithTheMappedReason) {
  const MediaE2ERefusal& refusal = std::get<1>(GetParam());
  refusal.refuse(rest_, backend());
  BOJTolvaneCall& call = makeCall(connectionUnderTest());
  // Joined at once: REST answers land only while the main run loop runs,
  // so the refusal decides the join.
  call.prepare(2, meetingId());
  call.join(resolveInfo());
  ASSERT_TRUE(waitForLog(refusal.expectedEnd)) << ::testing::PrintToString(log_.entries());
  ASSERT_TRUE(MainRunLoop::runUntil(
      [&] { return std::count(events_->names.begin(), events_->names.end(), "BOJTolvaneCallJoinErrorEvent") > 0; },
      kMediaE2EWait));
  EXPECT_FALSE(call.wasJoined());
  EXPECT_EQ(log_.entries(),
            (std::vector<std::string>{"made INITIALIZED", "CONNECTING USER_REQUEST", refusal.expectedEnd}));
}

const MediaE2ERefusal kMediaE2ERefusals[] = {
    {"ErrorStatus",
     [](local_meetings::LocalMeetingsRest& rest, local_meetings::LocalKvozBackend&) {
       rest.injectFault("media_sessions/add",
                        local_meetings::LocalKvozBackend::statusFault(chat::frontend::ERROR_INVALID_REQUEST));
     },
     "DISCONNECTED NETWORK"},
    {"AnswerWithoutSessionId",
     [](local_meetings::LocalMeetingsRest&, local_meetings::LocalKvozBackend& backend) {
       backend.editNextAnswer("media_sessions/add", [](google::protobuf::Message* response) {
         static_cast<tv::MediaSessionAddResponse*>(response)->mutable_resource(0)->clear_session_id();
       });
     },
     "DISCONNECTED NETWORK"},
};

INSTANTIATE_TEST_SUITE_P(
    Refusals, MediaSessionRefusedAddTest,
    ::testing::Combine(::testing::ValuesIn(kMediaE2EConnectionKinds), ::testing::ValuesIn(kMediaE2ERefusals)),
    [](const ::testing::TestParamInfo<std::tuple<MediaE2EConnectionKind, MediaE2ERefusal>>& info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

// Option rows of the full run.
struct MediaE2ERealRun {
  const char* name;
  std::function<void(stennic::VideoCallOptions&)> edit;
  bool gzipPushes;
};

class MediaSessionRealRunTest : public MediaSessionRealConnectionTest,
                                public ::testing::WithParamInterface<MediaE2ERealRun> {};

TEST_P(MediaSessionRealRunTest, ConnectsReceivesMediaAndPushesAndDisconnectsOnce) {
  BOJTolvaneCall& call = makeCall(realConnection(), GetParam().edit);
  const std::string serverID = joinOnThePeer(call);
  ASSERT_FALSE(serverID.empty());
  ASSERT_TRUE(waitForLog("id " + serverID)) << ::testing::PrintToString(log_.entries());
  ASSERT_TRUE(waitForLog("CONNECTED USER_REQUEST")) << ::testing::PrintToString(log_.entries());

  // The peer's negotiated channels open on both ends; the back end's queued
  // pushes cross "collections" to the client's push processor.
  ASSERT_TRUE(peerSees(serverID, [](const local_meetings::MediaPeerSessionInfo& info) {
    const local_meetings::MediaPeerChannel* collections = info.channel("collections");
    return info.connected && collections && collections->open && info.pushBatchesSent > 0;
  }));
  EXPECT_TRUE(MainRunLoop::runUntil([&] { return connectionLog_.pushes() > 0; }, kMediaE2EWait));
  EXPECT_EQ(backend().gzipPushes(serverID), GetParam().gzipPushes);
  // Every channel the server numbered is negotiated and open; the client's
  // only in-band one carries no label the server configured.
  std::optional<local_meetings::MediaPeerSessionInfo> info = peer_->info(serverID);
  ASSERT_TRUE(info);
  for (const char* label : {"collections", "dcrpc", "reactions", "k12v-sync"}) {
    SCOPED_TRACE(label);
    const local_meetings::MediaPeerChannel* channel = info->channel(label);
    ASSERT_NE(channel, nullptr);
    EXPECT_TRUE(channel->negotiated);
    EXPECT_TRUE(channel->open);
  }
  for (const local_meetings::MediaPeerChannel& channel : info->channels) {
    EXPECT_TRUE(channel.negotiated || channel.id < local_meetings::kMediaPeerFirstChannelId) << channel.label;
  }

  // The synthetic participant's audio and video reach the client (the
  // peer may send video before the client registered its stream: the
  // channel then learns of it from its statistics), and the client's own
  // audio reaches the peer.
  EXPECT_TRUE(MainRunLoop::runUntil([&] { return connectionLog_.firstPacket(cricket::MEDIA_TYPE_AUDIO); },
                                    kMediaE2EWait));
  EXPECT_TRUE(MainRunLoop::runUntil([&] { return connectionLog_.firstPacket(cricket::MEDIA_TYPE_VIDEO); },
                                    kMediaE2EWait));
  EXPECT_TRUE(peerReceivesUpstreamRtp(serverID));

  // The synthetic participant's video decodes into a renderer; the client
  // names a down stream's track "<participant>/<stream>".
  std::string videoTrack;
  for (const tv::MediaStream& stream : backend().streams(serverID, tv::DOWN)) {
    if (stream.media_type() == tv::VIDEO) videoTrack = stream.participant_id() + "/" + stream.stream_id();
  }
  ASSERT_FALSE(videoTrack.empty());
  auto counter = rtc::make_ref_counted<MediaE2EFrameCounter>();
  ASSERT_TRUE(renderRemoteVideo(videoTrack, counter));
  EXPECT_TRUE(MainRunLoop::runUntil([&] { return counter->frames.load() > 0; }, kMediaE2EWait)) << videoTrack;

  // The synthetic participant is heard: its level rises above zero and the
  // playout takes its samples.
  std::string synthetic;
  for (const tv::MediaStream& stream : backend().streams(serverID, tv::DOWN)) {
    if (stream.media_type() == tv::AUDIO) synthetic = stream.participant_id();
  }
  ASSERT_FALSE(synthetic.empty());
  EXPECT_TRUE(MainRunLoop::runUntil([&] { return log_.highestRemoteLevel(synthetic) > 0; }, kMediaE2EWait))
      << synthetic;
  const uint64_t played = audioSamplesPlayedOut();
  EXPECT_GT(played, 0u);
  EXPECT_TRUE(MainRunLoop::runUntil([&] { return audioSamplesPlayedOut() > played; }, kMediaE2EWait));

  // The gzip-wrapped "reactions" and "k12v-sync" channels carry messages
  // both ways: the peer's own, then the client's, which the peer answers (a
  // reaction comes back pushed, an update relayed).
  bool enabled = false;
  ASSERT_TRUE(onSignalingThread([&] {
    if (!log_.session()) return;
    enabled = log_.session()->SetReactionsEnabled(true).ok() && log_.session()->SetK12vSyncEnabled(true).ok();
  }));
  ASSERT_TRUE(enabled);
  communication::meetings::reactions::ReactionsChannelToClient fromPeer;
  fromPeer.mutable_push()->add_reactions()->mutable_reaction()->set_emoji("peer-wave");
  EXPECT_TRUE(peer_->send(serverID, "reactions", fromPeer.SerializeAsString()));
  communication::meetings::k12vsync::CoActivityChannelOutbound relayedByPeer;
  relayedByPeer.mutable_update()->set_activity_name("peer-activity");
  EXPECT_TRUE(peer_->send(serverID, "k12v-sync", relayedByPeer.SerializeAsString()));
  ASSERT_TRUE(onSignalingThread([&] {
    communication::meetings::reactions::Reaction reaction;
    reaction.set_emoji("client-clap");
    EXPECT_TRUE(log_.session()->SendReaction(reaction).ok());
    communication::meetings::k12vsync::ActivityStateUpdate update;
    update.set_activity_name("client-activity");
    EXPECT_TRUE(log_.session()->SendK12vSyncUpdate(update).ok());
  }));
  const std::vector<std::string> bothReactions{"peer-wave", "client-clap"};
  const std::vector<std::string> bothActivities{"peer-activity", "client-activity"};
  EXPECT_TRUE(MainRunLoop::runUntil([&] { return log_.reactions() == bothReactions; }, kMediaE2EWait))
      << ::testing::PrintToString(log_.reactions());
  EXPECT_TRUE(MainRunLoop::runUntil([&] { return log_.activities() == bothActivities; }, kMediaE2EWait))
      << ::testing::PrintToString(log_.activities());
  info = peer_->info(serverID);
  ASSERT_TRUE(info);
  // What the client sent arrived at the peer, out of its envelope.
  const local_meetings::MediaPeerChannel* reactions = info->channel("reactions");
  const local_meetings::MediaPeerChannel* k12vSync = info->channel("k12v-sync");
  ASSERT_TRUE(reactions && k12vSync);
  EXPECT_TRUE(reactions->compressed && k12vSync->compressed);
  ASSERT_EQ(reactions->received.size(), 1u);
  ASSERT_EQ(k12vSync->received.size(), 1u);
  communication::meetings::reactions::ReactionsChannelFromClient sentReaction;
  ASSERT_TRUE(sentReaction.ParseFromString(reactions->received.front()));
  EXPECT_EQ(sentReaction.rpc_request().react().reaction().emoji(), "client-clap");
  communication::meetings::k12vsync::CoActivityChannelInbound sentUpdate;
  ASSERT_TRUE(sentUpdate.ParseFromString(k12vSync->received.front()));
  EXPECT_EQ(sentUpdate.update().activity_name(), "client-activity");

  call.leave(3, 0);
  ASSERT_TRUE(waitForLog("DISCONNECTED USER_REQUEST")) << ::testing::PrintToString(log_.entries());
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return call.callState() == BOJTolvaneCallState::kLeft; }, kMediaE2EWait));
  auto entries = log_.entries();
  EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                          [](const std::string& e) { return e.rfind("DISCONNECTED", 0) == 0; }),
            1)
      << ::testing::PrintToString(entries);
}

INSTANTIATE_TEST_SUITE_P(
    Options, MediaSessionRealRunTest,
    ::testing::Values(MediaE2ERealRun{"Default", nullptr, false},
                      MediaE2ERealRun{"GzipPushes",
                                      [](stennic::VideoCallOptions& options) {
                                        options.set_gzip_compressed_collection_pushes(true);
                                      },
                                      true}),
    [](const ::testing::TestParamInfo<MediaE2ERealRun>& info) { return std::string(info.param.name); });

// The peer's refusal is retryable: refusing every attempt ends the session.
TEST_F(MediaSessionRealConnectionTest, RefusedAddsEndDisconnectedNetwork) {
  peer_->refuseNextAdds(100);
  BOJTolvaneCall& call = makeCall(realConnection());
  call.prepare(2, meetingId());
  call.join(resolveInfo());
  ASSERT_TRUE(waitForLog("DISCONNECTED NETWORK")) << ::testing::PrintToString(log_.entries());
  ASSERT_TRUE(MainRunLoop::runUntil(
      [&] { return std::count(events_->names.begin(), events_->names.end(), "BOJTolvaneCallJoinErrorEvent") > 0; },
      kMediaE2EWait));
  EXPECT_FALSE(call.wasJoined());
  EXPECT_EQ(call.startupEventCode(), std::optional<int32_t>(305));
  EXPECT_EQ(log_.entries(),
            (std::vector<std::string>{"made INITIALIZED", "CONNECTING USER_REQUEST", "DISCONNECTED NETWORK"}));
}

TEST_F(MediaSessionRealConnectionTest, ThePeerRemovingTheSessionDisconnectsIt) {
  BOJTolvaneCall& call = makeCall(realConnection());
  const std::string serverID = joinOnThePeer(call);
  ASSERT_FALSE(serverID.empty());
  ASSERT_TRUE(waitForLog("CONNECTED USER_REQUEST")) << ::testing::PrintToString(log_.entries());
  ASSERT_TRUE(peerSees(serverID, [](const local_meetings::MediaPeerSessionInfo& info) { return info.connected; }));
  // The client follows its session (the query was answered); the removal's
  // push may still overtake that answer.
  ASSERT_TRUE(MainRunLoop::runUntil(
      [&] {
        auto requests = backend().requests();
        return std::any_of(requests.begin(), requests.end(), [](const local_meetings::KvozLoggedRequest& r) {
          return r.path == "media_sessions/query" && r.status == 200;
        });
      },
      kMediaE2EWait));

  ASSERT_TRUE(backend().removeSession(serverID));
  ASSERT_TRUE(MainRunLoop::runUntil(
      [&] {
        auto all = log_.entries();
        return std::any_of(all.begin(), all.end(), [](const std::string& e) { return e.rfind("DISCONNECTED", 0) == 0; });
      },
      kMediaE2EWait))
      << ::testing::PrintToString(log_.entries());
  auto entries = log_.entries();
  EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                          [](const std::string& e) { return e.rfind("DISCONNECTED", 0) == 0; }),
            1)
      << ::testing::PrintToString(entries);
  EXPECT_EQ(entries.back(), "DISCONNECTED REJECTED") << ::testing::PrintToString(entries);
}

}  // namespace
}  // namespace media_e2e
