// In-call requests, media-session events, participant states, reports and
// client information of the signalling object, on the fake media session.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "protos/wire/call_log.pb.h"
#include "protos/wire/chat/frontend/tolvanes/log_data.pb.h"
#include "protos/wire/chat/frontend/tolvanes/sync_metadata.pb.h"
#include "protos/wire/communication/media/viewer/viewer.pb.h"
#include "protos/wire/communication/meetings/k12vsync/k12v_sync.pb.h"
#include "protos/wire/communication/meetings/reactions/reactions.pb.h"
#include "protos/wire/rtc/client/rtc_client.pb.h"
#include "tolvaneskit/Analytics/testing/ScopedLogCapture.h"
#include "tolvaneskit/Call/BOJLoksetClientDelegate.h"
#include "tolvaneskit/Categories/BOJDevice.h"
#include "tolvaneskit/Signaling/BOJTolvaneSignalingTestSupport.h"
#include "tolvaneskit/Signaling/Rest/BOJTolvaneLoksetClient.h"

namespace signaling_test {
namespace {

namespace sdk = com::zintra::wolk::mediaengines::sdk;
using stennic::testing::FakeLocalAudioSource;
using stennic::testing::FakeRemoteAudioSource;
using stennic::testing::FakeRemoteVideoSource;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

class SignalingControlsTest : public SignalingFixture {};

// ---- Local mute ----

TEST_F(SignalingControlsTest, LocalMuteActsOnTheSourceOfItsOwnKind) {
  struct Case {
    const char* name;
    bool withAudioSource;
    bool video;
    bool muted;
    Lines delegateLines;
    Lines mediaCalls;
  };
  const Case cases[] = {
      // A session without an audio source still mutes its video.
      {"video mute, no audio source", false, true, true, {"mute local-1 1 1"}, {}},
      {"video unmute starts the media first", false, true, false, {"mute local-1 1 0"}, {"start"}},
      {"audio mute, no audio source", false, false, true, {}, {}},
      {"audio mute", true, false, true, {"mute local-1 0 1"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    make();
    auto audio = rtc::make_ref_counted<FakeLocalAudioSource>();
    if (c.withAudioSource) session->setLocalAudioSource(audio);
    setUpAndJoin();
    auto video = session->local_video_sources().front();
    delegate->take();
    media->calls.clear();

    if (c.video) {
      signaling->muteVideo(c.muted);
    } else {
      signaling->muteAudio(c.muted);
    }
    pump();

    EXPECT_EQ(delegate->take(), c.delegateLines);
    EXPECT_EQ(media->calls, c.mediaCalls);
    const bool acted = !c.delegateLines.empty();
    if (c.video) {
      EXPECT_EQ(video->muted(), acted && c.muted);
      EXPECT_EQ(signaling->participantStateForID("local-1").videoMuted, acted ? c.muted : true);
    } else {
      EXPECT_EQ(audio->muted(), acted && c.muted);
      EXPECT_EQ(signaling->participantStateForID("local-1").audioMuted, acted ? c.muted : true);
    }
  }
}

TEST_F(SignalingControlsTest, MuteBeforeTheLocalParticipantIsKnownDoesNothing) {
  make();
  signaling->setupMediaSessionWithMeetingId(meetingId());
  pump();
  ScopedLogCapture log;
  signaling->muteVideo(false);
  signaling->muteAudio(true);
  pump();
  EXPECT_THAT(media->calls, IsEmpty());
  EXPECT_THAT(delegate->take(), IsEmpty());
  EXPECT_TRUE(log.contains("The local participant isn't in the call yet. Skipping request to mute video."));
  EXPECT_TRUE(log.contains("The local participant isn't in the call yet. Skipping request to mute audio."));
}

// ---- Requests ----

struct Request {
  const char* name;
  std::function<void(BOJTolvaneSignaling&, std::vector<std::string>& answers)> issue;
  std::string sessionCall;
};

std::vector<Request> requests() {
  auto answerBool = [](std::vector<std::string>& answers) {
    return [&answers](bool ok) { answers.push_back(ok ? "YES" : "NO"); };
  };
  auto answerError = [](std::vector<std::string>& answers) {
    return [&answers](const std::optional<Error>& error) {
      answers.push_back(error ? std::string(error->domain()) + " " + std::to_string(error->code()) : "ok");
    };
  };
  return {
      {"audio state", [=](auto& s, auto& a) { s.setAudioState(2, answerBool(a)); }, "set_audio_state(2)"},
      // An unknown state is logged as such and still passed on.
      {"unknown audio state", [=](auto& s, auto& a) { s.setAudioState(5, answerBool(a)); }, "set_audio_state(5)"},
      {"incoming playout muted", [=](auto& s, auto& a) { s.muteIncomingAudioPlayout(true, answerBool(a)); },
       "set_audio_state(1)"},
      {"incoming playout on", [=](auto& s, auto& a) { s.muteIncomingAudioPlayout(false, answerBool(a)); },
       "set_audio_state(0)"},
      {"begin group", [](auto& s, auto&) { s.beginVideoRequestGroup(); }, "BeginVideoRequestGroup"},
      {"end group", [](auto& s, auto&) { s.endVideoRequestGroup(); }, "EndVideoRequestGroup"},
      {"capture size", [](auto& s, auto&) { s.captureResolutionDidChange(640.9, 360.2); },
       "UpdateCaptureResolution(640x360)"},
      {"captions", [](auto& s, auto&) { s.setCaptionsEnabled(true); }, "SetCaptionsEnabled(1)"},
      {"captions language", [](auto& s, auto&) { s.setCaptionDisplayLanguage(3, 4); }, "SetCaptionsLanguage(3,4)"},
      {"enable captions", [](auto& s, auto&) { s.enableCaptionsWithDisplayLanguage(5, 6); },
       "EnableCaptionsWithLanguage(5,6)"},
      {"cloud denoiser", [](auto& s, auto&) { s.setCloudDenoiserEnabled(false); }, "SetCloudDenoiserEnabled(0)"},
      {"mobile denoiser", [=](auto& s, auto& a) { s.setMobileDenoiserEnabled(true, answerError(a)); },
       "SetMobileDenoiserEnabled(1)"},
      {"blur", [](auto& s, auto&) { s.setCloudBackgroundBlurRadius(12); }, "SetCloudBlurRadius(12)"},
      {"reactions", [=](auto& s, auto& a) { s.setReactionsEnabled(true, answerError(a)); }, "SetReactionsEnabled(1)"},
      {"co-activity", [=](auto& s, auto& a) { s.setK12vSyncEnabled(true, answerError(a)); }, "SetK12vSyncEnabled(1)"},
      {"viewer rpc",
       [=](auto& s, auto& a) {
         s.sendViewerRpcRequest(communication::media::viewer::ViewerRpcRequest(), "layout", answerError(a));
       },
       "SendViewerMessage(layout)"},
      {"cookie",
       [](auto& s, auto&) {
         chat::frontend::tolvanes::SyncMetadata_TolvaneCookie cookie;
         cookie.set_timestamp(77);
         s.setTolvaneCookie(cookie);
       },
       "SetTolvaneCookie(77)"},
  };
}

TEST_F(SignalingControlsTest, RequestsReachTheSessionAndAnswer) {
  setUpAndJoin();
  for (const Request& r : requests()) {
    SCOPED_TRACE(r.name);
    std::vector<std::string> answers;
    const size_t before = session->calls().size();
    r.issue(*signaling, answers);
    pump();
    ASSERT_EQ(session->calls().size(), before + 1);
    EXPECT_EQ(session->calls().back(), r.sessionCall);
    for (const std::string& answer : answers) EXPECT_THAT(answer, ::testing::AnyOf("YES", "ok"));
  }
}

TEST_F(SignalingControlsTest, RequestsAfterTheResetAreDroppedAndAnsweredWithFailure) {
  setUpAndJoin();
  signaling->leaveImmediately();
  pump();
  const Lines archived = sessionCalls();
  for (const Request& r : requests()) {
    SCOPED_TRACE(r.name);
    std::vector<std::string> answers;
    r.issue(*signaling, answers);
    pump();
    for (const std::string& answer : answers) {
      EXPECT_THAT(answer, ::testing::AnyOf("NO", "com.zintra.absl.status.ErrorDomain -1"));
    }
  }
  EXPECT_EQ(sessionCalls(), archived);
  EXPECT_EQ(BOJTolvaneSignaling::signalingGoneError().localizedDescription(), "BOJTolvaneSignaling is nil.");
}

TEST_F(SignalingControlsTest, AFailingStatusBecomesTheHandlersError) {
  setUpAndJoin();
  std::vector<std::string> answers;
  // Reactions are not enabled: the session refuses the send.
  signaling->sendReaction(communication::meetings::reactions::Reaction(), [&](const std::optional<Error>& error) {
    answers.push_back(error ? std::string(error->domain()) + " " + std::to_string(error->code()) : "ok");
  });
  pump();
  EXPECT_THAT(answers, ElementsAre("com.zintra.absl.status.ErrorDomain " +
                                   std::to_string(static_cast<int>(absl::StatusCode::kFailedPrecondition))));
}

TEST_F(SignalingControlsTest, TheCookieSecretIsNeverLogged) {
  setUpAndJoin();
  ScopedLogCapture log;
  chat::frontend::tolvanes::SyncMetadata_TolvaneCookie cookie;
  cookie.set_cookie("secret-cookie-value");
  signaling->setTolvaneCookie(cookie);
  pump();
  for (const std::string& line : log.lines()) EXPECT_THAT(line, Not(::testing::HasSubstr("secret-cookie-value")));
  EXPECT_THAT(log.lines(), Contains("Setting tolvane cookie = {timestamp: 0}"));
}

// ---- Participant states ----

TEST_F(SignalingControlsTest, ParticipantStatesFollowTheRemoteSources) {
  setUpAndJoin();
  delegate->take();
  auto video1 = rtc::make_ref_counted<FakeRemoteVideoSource>("ep-1", "p-1");
  auto video2 = rtc::make_ref_counted<FakeRemoteVideoSource>("ep-1", "p-1");
  auto audio = rtc::make_ref_counted<FakeRemoteAudioSource>("ep-1");
  video2->setMuted(true);
  audio->setMuted(true);

  // Unknown participants read as muted and croppable, without an entry.
  EXPECT_TRUE(signaling->muteStateForParticipantID("ep-1", 0));
  EXPECT_TRUE(signaling->muteStateForParticipantID("ep-1", 1));
  EXPECT_TRUE(signaling->isVideoCroppableForParticipantID(""));

  onSignaling([&] {
    session->addRemoteVideoSource(video1);
    session->addRemoteVideoSource(video2);
    session->addRemoteAudioSource(audio);
  });
  EXPECT_THAT(media->calls, ElementsAre("add ep-1", "add ep-1"));
  // One unmuted video source keeps the participant's video unmuted.
  EXPECT_FALSE(signaling->muteStateForParticipantID("ep-1", 1));
  EXPECT_TRUE(signaling->muteStateForParticipantID("ep-1", 0));
  EXPECT_TRUE(signaling->shouldVideoBeFlowing());
  EXPECT_FALSE(signaling->shouldAudioBeFlowing());

  delegate->take();
  onSignaling([&] {
    video1->setMuted(true);
    video2->setCroppable(false);
    audio->setMuted(false);
  });
  EXPECT_THAT(delegate->take(), ElementsAre("mute ep-1 1 1", "croppable ep-1 0", "mute ep-1 0 0"));
  EXPECT_EQ(signaling->participantStateForID("ep-1"),
            (BOJParticipantState{.audioMuted = false, .videoMuted = true, .croppable = false}));

  // The last video source leaves: nothing new about video, the entry stays
  // while audio remains, and goes with the audio.
  onSignaling([&] {
    session->removeRemoteVideoSource(video1);
    session->removeRemoteVideoSource(video2);
  });
  EXPECT_THAT(delegate->take(), ElementsAre("mute ep-1 1 1"));
  EXPECT_FALSE(signaling->participantStateForID("ep-1").audioMuted);
  onSignaling([&] { session->removeRemoteAudioSource(audio); });
  EXPECT_EQ(signaling->participantStateForID("ep-1"), BOJParticipantState::defaultState());
  EXPECT_THAT(media->calls, ElementsAre("add ep-1", "add ep-1", "remove ep-1", "remove ep-1"));
}

TEST_F(SignalingControlsTest, ParticipantStatesAreSafeToQueryWhileEventsArrive) {
  setUpAndJoin();
  std::atomic<bool> stop{false};
  std::thread reader([&] {
    for (int i = 0; !stop; ++i) {
      (void)signaling->muteStateForParticipantID("ep-" + std::to_string(i % 8), 1);
      (void)signaling->localParticipantID();
      (void)signaling->didStartJoin();
    }
  });
  for (int round = 0; round < 200; ++round) {
    auto source = rtc::make_ref_counted<FakeRemoteVideoSource>("ep-" + std::to_string(round % 8), "p");
    onSignaling([&] {
      session->addRemoteVideoSource(source);
      session->removeRemoteVideoSource(source);
    });
    signaling->setLocalParticipantID("local-" + std::to_string(round));
  }
  stop = true;
  reader.join();
  EXPECT_EQ(signaling->localParticipantID(), "local-199");
}

// ---- Events ----

TEST_F(SignalingControlsTest, ForwardedEventsReachTheDelegate) {
  setUpAndJoin();
  delegate->take();
  struct Case {
    const char* name;
    std::function<void(stennic::MediaSessionInterface&)> emit;
    std::string line;
  };
  const Case cases[] = {
      {"captions", [](auto& s) { s.SignalCaptionsEnabledChanged(true); }, "captions 1"},
      {"language", [](auto& s) { s.SignalCaptionsLanguageChanged(stennic::CaptionSupportedLanguage(2),
                                                                 stennic::CaptionSupportedLanguage(3), false); },
       "language 2 3 0"},
      {"denoiser", [](auto& s) { s.SignalCloudDenoiserEnabledStateChanged(sdk::CLOUD_DENOISER_DISABLED); },
       "denoiser 3"},
      {"blur",
       [](auto& s) {
         sdk::CloudBlurState state;
         state.set_state(1);
         state.set_radius(9);
         s.SignalCloudBlurStateChanged(state);
       },
       "blur 1 9"},
      {"downstream", [](auto& s) { s.SignalLocalDownstreamAvailabilityChanged(true); }, "downstream 1"},
      {"reactions push",
       [](auto& s) {
         communication::meetings::reactions::ReactionsChannelToClient reactions;
         reactions.mutable_push();
         s.SignalReactionsReceived(reactions);
       },
       "reactions"},
      {"viewer resource (main queue)",
       [](auto& s) { s.SignalViewerResourceReceived(communication::media::viewer::ViewerChannelToClient()); },
       "viewer resource"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    onSignaling([&] { c.emit(*session); });
    EXPECT_THAT(delegate->take(), ElementsAre(c.line));
  }
  // Reactions without a push carry nothing for the delegate.
  onSignaling([&] { session->SignalReactionsReceived(communication::meetings::reactions::ReactionsChannelToClient()); });
  EXPECT_THAT(delegate->take(), IsEmpty());
}

TEST_F(SignalingControlsTest, LevelsSpeakerAndUpstreamRequests) {
  auto local = rtc::make_ref_counted<FakeLocalAudioSource>();
  make();
  session->setLocalAudioSource(local);
  setUpAndJoin();
  delegate->take();
  auto remote = rtc::make_ref_counted<FakeRemoteAudioSource>("ep-2");
  remote->setAudioLevel(42);

  onSignaling([&] {
    stennic::SourceSet<stennic::RemoteAudioSourceInterface> remotes;
    remotes.insert(remote);
    session->SignalAudioLevels({}, remotes);
    session->SignalAudioLevels({local}, {});
    monitor->setCurrentSpeaker(remote);
    static_cast<stennic::testing::FakeLocalVideoSource*>(session->local_video_sources().front().get())
        ->requestStream({.send = true, .width = 320, .height = 180, .frame_rate = 15});
  });
  EXPECT_THAT(delegate->take(), ElementsAre("levels nil ep-2=42", "levels 0", "loudest ep-2", "upstream 320x180"));
  EXPECT_THAT(media->calls, ElementsAre("resolution 320x180@15"));
}

TEST_F(SignalingControlsTest, InitialRemoteMediaStateComesFromSourcesOrFromTheServer) {
  struct Case {
    bool serverSide;
    Lines analyticsLines;
  };
  // An unmuted remote video source appears; the server says audio only.
  const Case cases[] = {
      {false, {"sync 01", "cancel 1"}},
      {true, {"sync 10", "cancel 2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.serverSide);
    TearDown();
    make(c.serverSide);
    setUpAndJoin();
    analytics->take();
    onSignaling([&] {
      session->addRemoteVideoSource(rtc::make_ref_counted<FakeRemoteVideoSource>("ep-1", "p-1"));
      session->SignalInitialSourceSyncComplete();
      sdk::InitialRemoteMediaState state;
      state.set_unmuted_audio(true);
      state.set_unmuted_video(false);
      session->SignalInitialRemoteMediaState(state);
    });
    EXPECT_EQ(analytics->take(), c.analyticsLines);
    EXPECT_EQ(signaling->shouldVideoBeFlowing(), !c.serverSide);
  }
}

TEST_F(SignalingControlsTest, FirstAudioPacketMarksAndStopsTheAudioPeriod) {
  setUpAndJoin();
  analytics->take();
  onSignaling([&] {
    session->SignalFirstPacketReceived(stennic::MediaType::kVideo);
    session->SignalFirstPacketReceived(stennic::MediaType::kAudio);
  });
  EXPECT_THAT(analytics->take(), ElementsAre("audioDetected", "stop 1"));
}

TEST_F(SignalingControlsTest, AScreencastChangeUpdatesTheLocalVideoSource) {
  setUpAndJoin();
  media->publishEvent(std::make_shared<BOJTolvaneMediaScreencastStateUpdatedEvent>());
  pump();
  auto* source = static_cast<stennic::testing::FakeLocalVideoSource*>(session->local_video_sources().front().get());
  EXPECT_EQ(source->screencastUpdates(), 1);
}

// ---- Reports ----

TEST_F(SignalingControlsTest, BandwidthImpressionsEachThresholdOnceAfterTheJoin) {
  auto estimate = [this](int bps) {
    onSignaling([&] {
      CallPerfLogEntry_DataPoint_Media media;
      media.set_available_send_bitrate(bps);
      session->SignalBandwidthEstimateGenerated(session, media);
    });
  };
  make();
  session->setConnectOutcome(true);
  estimate(1'200'000);  // Before the join: nothing.
  setUpAndJoin();
  analytics->take();

  struct Step {
    int bps;
    Lines lines;
  };
  const Step steps[] = {
      {500'000, {}},
      {500'001, {"impression 2694", "bandwidth 500"}},
      {1'200'000, {"impression 2695", "bandwidth 1000"}},
      {1'200'000, {}},
      {2'000'000, {"impression 2696", "bandwidth 1500"}},
      {2'000'000, {}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.bps);
    estimate(step.bps);
    EXPECT_EQ(analytics->take(), step.lines);
  }
}

TEST_F(SignalingControlsTest, AJumpPastAllThresholdsReportsThemInOrder) {
  setUpAndJoin();
  analytics->take();
  onSignaling([&] {
    CallPerfLogEntry_DataPoint_Media media;
    media.set_available_send_bitrate(1'600'000);
    session->SignalBandwidthEstimateGenerated(session, media);
  });
  EXPECT_THAT(analytics->take(), ElementsAre("impression 2694", "bandwidth 500", "impression 2695", "bandwidth 1000",
                                             "impression 2696", "bandwidth 1500"));
}

TEST_F(SignalingControlsTest, LogDataGoesToTheSessionUntilTheReset) {
  setUpAndJoin();
  signaling->reportLogData(chat::frontend::tolvanes::LogData(), "s-1");
  pump();
  EXPECT_EQ(session->calls().back(), "ReportLogData(s-1)");
  signaling->leaveImmediately();
  pump();
  signaling->reportLogData(chat::frontend::tolvanes::LogData(), "s-2");
  pump();
  EXPECT_THAT(sessionCalls(), Not(Contains("ReportLogData(s-2)")));
}

// ---- Client information ----

class StubLoksetDelegate : public BOJLoksetClientDelegate {
 public:
  bool hasAuthorizer() const override { return false; }
  std::shared_ptr<BOJAuthorizer> authorizer() const override { return nullptr; }
  std::string tumoID() const override { return {}; }
  std::shared_ptr<const rtc::client::RtcClient> rtcClient() const override { return client; }
  std::shared_ptr<rtc::client::RtcClient> client = std::make_shared<rtc::client::RtcClient>();
};

class StubLoksetClient : public BOJTolvaneLoksetClienting {
 public:
  const chat::frontend::ClientRequestHeader& requestHeader() const override { return header; }
  std::string clientResource() const override { return "resource-7"; }
  void issueLoksetRequest(const google::protobuf::Message&, const std::string&, const google::protobuf::Message&, bool,
                          MessageCompletion) override {}
  void issueStennicLoksetRequest(std::string, const std::string&, std::map<std::string, std::string>, double,
                                 DataCompletion) override {}
  void ackTolvaneInviteRequest(const std::string&, const std::string&, int32_t, int32_t, AckCompletion) override {}
  std::shared_ptr<BOJLoksetClientDelegate> delegate() const override { return loksetDelegate; }
  chat::frontend::ClientRequestHeader header;
  std::shared_ptr<StubLoksetDelegate> loksetDelegate = std::make_shared<StubLoksetDelegate>();
};

TEST_F(SignalingControlsTest, ClientInformationNamesThisClient) {
  auto client = std::make_shared<StubLoksetClient>();
  client->loksetDelegate->client->set_release_channel(rtc::client::DEV);
  loksetClient = client;
  make();

  const stennic::KvozClientInfo info = signaling->kvozClientInfo();
  EXPECT_EQ(info.client_version.client_id(), chat::frontend::ClientClientVersion::IOS);
  EXPECT_EQ(info.client_version.build_type(), chat::frontend::ClientClientVersion::PRODUCTION);
  EXPECT_FALSE(info.client_version.device_os_version().empty());
  EXPECT_EQ(info.client_identifier.resource(), "resource-7");
  // The device's id: empty on a machine without a machine id.
  EXPECT_EQ(info.client_identifier.client_id(), BOJUniqueDeviceID());
  // No log-id provider: an empty participant log id.
  EXPECT_TRUE(info.client_identifier.has_participant_log_id());
  EXPECT_EQ(info.client_identifier.participant_log_id(), "");
  EXPECT_FALSE(info.language.empty());
  EXPECT_TRUE(info.rtc_client.has_release_channel());
}

}  // namespace
}  // namespace signaling_test
