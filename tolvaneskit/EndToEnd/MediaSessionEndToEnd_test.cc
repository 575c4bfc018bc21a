// The media library's session in a call: the call object makes it through
// the kit's provider on the shared signalling thread, the root runs the
// cloud set-up and the signalling connection against the local meetings
// service's Kvoz back end over the call's REST transport, and the kit binds
// it to the meeting with its default binding. Only the media connection is
// injected (MediaConnectionMaker); the fake below acts on its own, as the
// real connection does, so the same test runs on either. The real one runs
// against the service's media peer on 127.0.0.1.

#include "tolvaneskit/EndToEnd/EndToEndSupport.h"

namespace media_e2e {
namespace {

TEST_F(MediaSessionEndToEndTest, ConnectsThroughTheRootAndDisconnectsAfterTheFinalStatistics) {
  BOJTolvaneCall& call = makeCall(MakeMediaE2EFakeConnection);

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
  const auto registered = backend().streams(serverID, tv::UP);
  ASSERT_EQ(registered.size(), 1u);
  EXPECT_EQ(registered.front().participant_id(), "local-media-e2e");

  call.leave(3, 0);
  ASSERT_TRUE(waitForLog("DISCONNECTED USER_REQUEST")) << ::testing::PrintToString(log_.entries());
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return call.callState() == BOJTolvaneCallState::kLeft; }, kMediaE2EWait));
  EXPECT_EQ(log_.entries(), (std::vector<std::string>{"made INITIALIZED", "CONNECTING USER_REQUEST",
                                                      "id " + serverID, "CONNECTED USER_REQUEST",
                                                      "final statistics", "DISCONNECTED USER_REQUEST"}));
  EXPECT_EQ(std::count(events_->names.begin(), events_->names.end(), "BOJTolvaneCallJoinedEvent"), 1);
}

// A refused add ends the session with the reason the cloud set-up gives it,
// and the join fails.
struct MediaE2ERefusal {
  const char* name;
  std::function<void(local_meetings::LocalMeetingsRest&, local_meetings::LocalKvozBackend&)> refuse;
  const char* expectedEnd;
};

class MediaSessionRefusedAddTest : public MediaSessionEndToEndTest,
                                   public ::testing::WithParamInterface<MediaE2ERefusal> {};

TEST_P(MediaSessionRefusedAddTest, EndsDisconnectedWithTheMappedReason) {
  GetParam().refuse(rest_, backend());
  BOJTolvaneCall& call = makeCall(MakeMediaE2EFakeConnection);
  // Joined at once: REST answers land only while the main run loop runs,
  // so the refusal decides the join.
  call.prepare(2, meetingId());
  call.join(resolveInfo());
  ASSERT_TRUE(waitForLog(GetParam().expectedEnd)) << ::testing::PrintToString(log_.entries());
  ASSERT_TRUE(MainRunLoop::runUntil(
      [&] { return std::count(events_->names.begin(), events_->names.end(), "BOJTolvaneCallJoinErrorEvent") > 0; },
      kMediaE2EWait));
  EXPECT_FALSE(call.wasJoined());
  EXPECT_EQ(log_.entries(),
            (std::vector<std::string>{"made INITIALIZED", "CONNECTING USER_REQUEST", GetParam().expectedEnd}));
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, MediaSessionRefusedAddTest,
    ::testing::Values(
        MediaE2ERefusal{"ErrorStatus",
                        [](local_meetings::LocalMeetingsRest& rest, local_meetings::LocalKvozBackend&) {
                          rest.injectFault("media_sessions/add", local_meetings::LocalKvozBackend::statusFault(
                                                                     chat::frontend::ERROR_INVALID_REQUEST));
                        },
                        "DISCONNECTED NETWORK"},
        MediaE2ERefusal{"AnswerWithoutSessionId",
                        [](local_meetings::LocalMeetingsRest&, local_meetings::LocalKvozBackend& backend) {
                          backend.editNextAnswer("media_sessions/add", [](google::protobuf::Message* response) {
                            static_cast<tv::MediaSessionAddResponse*>(response)
                                ->mutable_resource(0)
                                ->clear_session_id();
                          });
                        },
                        "DISCONNECTED NETWORK"}),
    [](const ::testing::TestParamInfo<MediaE2ERefusal>& info) { return std::string(info.param.name); });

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

  // The synthetic participant's audio and video reach the client, and the
  // client's own audio reaches the peer.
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
