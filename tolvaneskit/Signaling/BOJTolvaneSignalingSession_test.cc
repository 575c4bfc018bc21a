// Set-up, join result, leave and tear-down, disconnects and the network-gone
// time-out of the signalling object, on the fake media session.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tolvaneskit/Analytics/testing/ScopedLogCapture.h"
#include "tolvaneskit/Signaling/BOJTolvaneSignalingTestSupport.h"

#include "communication/stennic/api/media_statistics.h"
#include "protos/wire/call_log.pb.h"
#include "tolvaneskit/Analytics/Statistics/BOJLayoutInfoStatsImpl.h"
#include "tolvaneskit/System/testing/FakeMediaStatisticsSource.h"

namespace signaling_test {
namespace {

namespace sdk = com::zintra::wolk::mediaengines::sdk;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

class SignalingSessionTest : public SignalingFixture {};

TEST_F(SignalingSessionTest, SetUpConnectsAndTheJoinConnectsTheMeeting) {
  setUpAndJoin();

  EXPECT_THAT(sessionCalls(), ElementsAre("CreateLocalVideoSource", "AddLocalVideoSource", "Connect",
                                          "ConnectMeeting(tolvane-1,local-1,space-1,code-1)",
                                          "ReportStartInformation(0,0,0)"));
  EXPECT_THAT(joinResults, ElementsAre(true));
  EXPECT_TRUE(signaling->wasMeetingEverConnected());
  EXPECT_TRUE(signaling->joinLeaveTracker()->joinedSuccessfully());
  EXPECT_EQ(signaling->localParticipantID(), "local-1");
  EXPECT_THAT(delegate->take(), ElementsAre("localID local-1"));
  EXPECT_THAT(analytics->take(), ElementsAre("begin 14", "resolved", "callStart", "callJoined"));
  EXPECT_NE(monitor, nullptr);
}

TEST_F(SignalingSessionTest, AFailedJoinAnswersNoWithTheReasonsStartupCode) {
  const sdk::MediaStateChangeReason reasons[] = {sdk::REJECTED,          sdk::NETWORK,           sdk::SERVER_FAILOVER,
                                                 sdk::SIGNALING_ERROR,   sdk::SIGNALING_TIMEOUT, sdk::CSE_CONNECT,
                                                 sdk::MEDIA_STATE_CHANGE_REASON_UNSPECIFIED};
  for (sdk::MediaStateChangeReason reason : reasons) {
    SCOPED_TRACE(static_cast<int>(reason));
    TearDown();
    joinResults.clear();
    delegate->take();
    analytics->take();
    make();
    setUpAndJoin(/*succeeds=*/false, reason);

    EXPECT_THAT(joinResults, ElementsAre(false));
    EXPECT_FALSE(signaling->wasMeetingEverConnected());
    EXPECT_FALSE(signaling->joinLeaveTracker()->joinedSuccessfully());
    EXPECT_EQ(signaling->joinLeaveTracker()->startupEventCode(),
              BOJJoinAndLeaveTracker::startupCodeForJoinFailureReason(reason));
    // A failed join is no disconnect, and no join marks or start report follow.
    EXPECT_THAT(delegate->take(), ElementsAre("localID local-1"));
    EXPECT_THAT(analytics->take(), ElementsAre("begin 14", "resolved"));
    EXPECT_THAT(sessionCalls(), Not(Contains(testing::StartsWith("ReportStartInformation"))));
  }
}

TEST_F(SignalingSessionTest, ALivestreamConnectsOnlyAtJoinAndNeverConnectsTheMeeting) {
  videoCallOptions = viewerOptions();
  make();
  signaling->setupMediaSessionWithMeetingId(meetingId(/*livestream=*/true));
  pump();
  EXPECT_THAT(sessionCalls(), ElementsAre("CreateLocalVideoSource", "AddLocalVideoSource"));

  signaling->joinWithResolveInfo(resolveInfo(), true, true, "", [this](bool ok, const auto&) {
    joinResults.push_back(ok);
  });
  pump();
  EXPECT_THAT(sessionCalls(), ElementsAre("CreateLocalVideoSource", "AddLocalVideoSource", "Connect",
                                          "ReportStartInformation(0,0,0)"));
  EXPECT_THAT(joinResults, ElementsAre(true));
  // An empty tolvane id skips the resolved mark.
  EXPECT_THAT(analytics->take(), Not(Contains("resolved")));
}

TEST_F(SignalingSessionTest, TheJoinAppliesTheInitialMutesUnlessTheSessionIsDisconnected) {
  make();
  auto audio = rtc::make_ref_counted<stennic::testing::FakeLocalAudioSource>();
  session->setLocalAudioSource(audio);
  signaling->setupMediaSessionWithMeetingId(meetingId());
  signaling->joinWithResolveInfo(resolveInfo(), true, true, "t", nullptr);
  pump();
  EXPECT_TRUE(audio->muted());
  EXPECT_TRUE(session->local_video_sources().front()->muted());
}

TEST_F(SignalingSessionTest, LeaveDisconnectsTearsDownOnceAndSendsDidLeave) {
  setUpAndJoin();
  delegate->take();
  analytics->take();
  ScopedLogCapture log;

  signaling->leave();
  signaling->leave();
  signaling->leaveImmediately();
  pump();

  EXPECT_THAT(media->calls, ElementsAre("shutdown"));
  const Lines calls = sessionCalls();
  EXPECT_THAT(calls, Contains("Disconnect"));
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                          [](const std::string& c) { return c.rfind("Report", 0) == 0; }),
            2);  // The start information at the join, the end cause at the leave.
  EXPECT_EQ(calls.back(), "ReportEndCause(" + std::to_string(signaling->joinLeaveTracker()->endCause()) + ")");
  EXPECT_THAT(delegate->take(), ElementsAre("leave"));
  EXPECT_THAT(analytics->take(), ElementsAre("impression 4061"));
  EXPECT_TRUE(log.contains("Leave completed successfully: YES"));
  EXPECT_TRUE(signaling->isStennicReset());
  EXPECT_EQ(signaling->mediaSession(), nullptr);
}

TEST_F(SignalingSessionTest, LeaveImmediatelyReportsAndResetsWithoutDidLeave) {
  setUpAndJoin();
  delegate->take();

  signaling->leaveImmediately();
  signaling->leave();
  pump();

  EXPECT_THAT(media->calls, ElementsAre("shutdown"));
  EXPECT_THAT(sessionCalls(), Not(Contains("Disconnect")));
  EXPECT_EQ(sessionCalls().back(), "ReportEndCause(" + std::to_string(signaling->joinLeaveTracker()->endCause()) + ")");
  EXPECT_THAT(delegate->take(), IsEmpty());
  EXPECT_TRUE(signaling->isStennicReset());
  EXPECT_EQ(signaling->mediaSession(), nullptr);
}

TEST_F(SignalingSessionTest, ALeaveBeforeTheJoinReportsTheStartInformationOnce) {
  make();
  // A livestream's session stays idle until the join; an idle session
  // disconnects inside Disconnect, before the leave block marks the leave
  // successful: the tear-down runs twice and reports once.
  signaling->setupMediaSessionWithMeetingId(meetingId(/*livestream=*/true));
  pump();
  ScopedLogCapture log;
  signaling->leave();
  pump();

  const Lines calls = sessionCalls();
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                          [](const std::string& c) { return c.rfind("Report", 0) == 0; }),
            1);
  EXPECT_THAT(calls, Contains(testing::StartsWith("ReportStartInformation")));
  EXPECT_THAT(calls, Contains("SendViewerMessage(Requesting viewer leave.)"));
  EXPECT_TRUE(log.contains("Leave completed successfully: NO"));
  EXPECT_TRUE(log.contains("Leave completed successfully: YES"));
  EXPECT_THAT(delegate->take(), ElementsAre("leave", "leave"));
  // No join was started: no leave impression.
  EXPECT_THAT(analytics->take(), ElementsAre("begin 14"));
}

TEST_F(SignalingSessionTest, AServerDisconnectIsReportedUnlessTheUserAskedForIt) {
  struct Case {
    sdk::MediaStateChangeReason reason;
    bool reported;
  };
  for (const Case& c : {Case{sdk::NETWORK, true}, Case{sdk::SERVER_FAILOVER, true}, Case{sdk::USER_REQUEST, false}}) {
    SCOPED_TRACE(static_cast<int>(c.reason));
    TearDown();
    make();
    setUpAndJoin();
    delegate->take();
    onSignaling([&] { session->disconnectFromServer(c.reason); });
    if (c.reported) {
      EXPECT_THAT(delegate->take(), ElementsAre("disconnect"));
    } else {
      EXPECT_THAT(delegate->take(), IsEmpty());
    }
    EXPECT_FALSE(signaling->isStennicReset());
  }
}

TEST_F(SignalingSessionTest, ViewerWaitingAndTheSessionIdReachTheDelegate) {
  setUpAndJoin();
  delegate->take();
  analytics->take();
  onSignaling([&] {
    session->SignalMediaStateChanged(sdk::WAITING, sdk::MEDIA_STATE_CHANGE_REASON_UNSPECIFIED);
    session->setMediaSessionId("session-9");
  });
  EXPECT_THAT(delegate->take(), ElementsAre("waiting", "sessionID session-9"));
  EXPECT_THAT(analytics->take(), ElementsAre("end 14"));
}

// Records the provider's active-session changes.
class SessionInfoRecorder : public PSObject {
 public:
  std::vector<int32_t> endCauses;
};

TEST_F(SignalingSessionTest, EachSessionIdBecomesTheActiveSessionAndEndsTheOneBefore) {
  logIDProvider = std::make_shared<BOJLogIDProviderImpl>("log-1", "", platform::dispatch::DispatchQueue::main());
  auto recorder = std::make_shared<SessionInfoRecorder>();
  logIDProvider->addSubscriber(
      recorder, BOJActiveSessionInfoUpdatedEvent::staticEventClass(),
      [raw = recorder.get()](const std::shared_ptr<PSObject>&, const PSEventRef& e) {
        auto* event = dynamic_cast<const BOJActiveSessionInfoUpdatedEvent*>(e.get());
        if (event) raw->endCauses.push_back(event->previousSessionInfo() ? event->previousSessionEndCause() : 0);
      },
      platform::dispatch::DispatchQueue::main());
  setUpAndJoin();

  for (const char* id : {"session-1", "session-2"}) {
    onSignaling([&] { session->setMediaSessionId(id); });
    ASSERT_TRUE(platform::dispatch::MainRunLoop::runUntil([&] {
      auto info = logIDProvider->activeSessionInfo();
      return info && info->sessionID == id;
    }));
    EXPECT_EQ(logIDProvider->activeSessionInfo()->sessionType, 1);
  }
  platform::dispatch::MainRunLoop::runUntil([&] { return recorder->endCauses.size() == 2; });
  EXPECT_THAT(recorder->endCauses, ElementsAre(0, 26));
}

TEST_F(SignalingSessionTest, TheNetworkGoneTimeOutEndsAJoinedCallOnlyAfterAFullOutage) {
  // Seconds since the join, and the network after that moment.
  struct Step {
    double at;
    bool reachable;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    double checkAt;
    bool ended;
  };
  const Case cases[] = {
      {"thirty seconds down", {{0, false}}, 30, true},
      {"just under thirty", {{0, false}}, 29.9, false},
      {"back in time", {{0, false}, {10, true}}, 40, false},
      // The second loss starts a new thirty seconds: the first loss's check
      // must not end the call two seconds into it.
      {"earlier check cancelled", {{0, false}, {20, false}, {25, true}, {28, false}}, 57.9, false},
      {"latest loss counts", {{0, false}, {20, false}, {25, true}, {28, false}}, 58, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    make();
    network->setReachable(true);
    setUpAndJoin();
    delegate->take();
    double now = 0;
    for (const Step& step : c.steps) {
      advanceSeconds(step.at - now);
      now = step.at;
      network->setReachable(step.reachable);
      pump();
    }
    advanceSeconds(c.checkAt - now);
    const Lines lines = delegate->take();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "disconnect"), c.ended ? 1 : 0);
    EXPECT_EQ(signaling->joinLeaveTracker()->endCause() == kBOJEndCauseNetworkGone, c.ended);
    advanceSeconds(120);
  }
}

TEST_F(SignalingSessionTest, ANetworkDropBeforeTheJoinIsOnlyAConnectivityChange) {
  make();
  network->setReachable(false);
  pump();
  advanceSeconds(60);
  EXPECT_THAT(delegate->take(), ElementsAre("connectivity 0"));
}

TEST_F(SignalingSessionTest, ProviderAnswersAndPlatformHelperInputs) {
  auto options = std::make_shared<stennic::VideoCallOptions>();
  options->set_aec_selection(stennic::VideoCallOptions::AEC3);
  videoCallOptions = options;
  cachesDirectory = ::testing::TempDir() + "signaling-caches";
  make();

  ASSERT_TRUE(helperDependencies);
  EXPECT_TRUE(helperDependencies->bypassSystemAudioProcessing);
  EXPECT_EQ(helperDependencies->statsPath, *cachesDirectory + "/StennicStats");
  EXPECT_TRUE(helperDependencies->networkState);
  EXPECT_TRUE(helperDependencies->systemMonitor);
  EXPECT_EQ(signaling->options().aec_selection(), stennic::VideoCallOptions::AEC3);
  EXPECT_EQ(signaling->platformHelper(), nullptr);
  // Without a media statistics source the media providers answer unknown;
  // without layout or live-sharing sources there are no such providers.
  ASSERT_TRUE(helperDependencies->cameraStats && helperDependencies->frameRate && helperDependencies->streamLatency &&
              helperDependencies->effectsStats);
  EXPECT_FALSE(helperDependencies->cameraStats->GetBrightnessHistogram().has_value());
  EXPECT_FALSE(helperDependencies->frameRate->output_fps("p1").has_value());
  EXPECT_EQ(helperDependencies->layoutStats, nullptr);
  EXPECT_EQ(helperDependencies->liveSharingStats, nullptr);
}

TEST_F(SignalingSessionTest, PlatformHelperStatisticsReadTheMediaAndTheCallScreen) {
  class LiveSharing : public BOJLiveSharingStatsProvider, public BOJLiveSharingStatsSource {
   public:
    LiveSharingStats liveSharingStats() const override {
      LiveSharingStats stats;
      stats.set_live_sharing_session_id("ls-1");
      return stats;
    }
  };
  auto statistics = std::make_shared<FakeMediaStatisticsSource>();
  statistics->brightness.add(70);
  auto delay = std::make_shared<FakeDelayTracker>();
  delay->samples.add(80);
  statistics->setStream("p1", {delay, std::make_shared<FakeFrameRateTracker>(30, 2, 50), nullptr});
  auto frames = std::make_shared<FakeVideoFrameInfoTracker>();
  frames->setEffects({}, {}, {"blur"}, {}, {});
  statistics->setVideoFrameInfoTracker(frames);
  media->statistics = statistics;
  auto layout = std::make_shared<BOJLayoutInfoStatsImpl>();
  layout->setLayout(4);
  layout->setPipType(2);
  layout->setVisibleParticipantIDs({"p1", "p2"});
  layoutInfoStats = layout;
  liveSharingStatsProvider = std::make_shared<LiveSharing>();
  make();

  ASSERT_TRUE(helperDependencies);
  const BOJStennicPlatformHelperDependencies& d = *helperDependencies;
  ASSERT_TRUE(d.cameraStats->GetBrightnessHistogram().has_value());
  EXPECT_EQ(d.cameraStats->GetBrightnessHistogram()->maximum(), 70);
  ASSERT_TRUE(d.streamLatency->GetOneWayDelayHistogram("p1").has_value());
  EXPECT_EQ(d.frameRate->input_fps("p1"), 30.f);
  EXPECT_FALSE(d.frameRate->output_fps("p1").has_value());
  EXPECT_EQ(d.effectsStats->active_effects(), std::vector<std::string>{"blur"});
  ASSERT_TRUE(d.layoutStats);
  EXPECT_EQ(d.layoutStats->layout(), 4);
  EXPECT_EQ(d.layoutStats->pip_type(), 2);
  EXPECT_EQ(d.layoutStats->visible_participant_ids(), (std::set<std::string>{"p1", "p2"}));
  layout->setLayout(3);
  EXPECT_EQ(d.layoutStats->layout(), 3);
  ASSERT_TRUE(d.liveSharingStats);
  EXPECT_EQ(d.liveSharingStats->GetLiveSharingStats()->live_sharing_session_id(), "ls-1");

  // A live-sharing provider without statistics in log form is not handed on.
  liveSharingStatsProvider = std::make_shared<BOJLiveSharingStatsProvider>();
  make();
  EXPECT_EQ(helperDependencies->liveSharingStats, nullptr);
  ASSERT_TRUE(helperDependencies->layoutStats);
}

}  // namespace
}  // namespace signaling_test
