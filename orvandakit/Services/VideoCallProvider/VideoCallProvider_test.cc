#include <gtest/gtest.h>

#include "orvandakit/Services/VideoCallProvider/VideoCallProviderTestSupport.h"

namespace join_entry_testing {
namespace {

using namespace std::chrono_literals;
using Type = ConferenceIdentifier::EnumType;

constexpr char kOngoingUUID[] = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
constexpr char kOtherMeetingUUID[] = "11111111-2222-3333-4444-555555555555";

enum class Outcome { ongoingScreen, upgradeScreen, inCallScreen, greenRoomScreen, alert };

struct DecisionCase {
  const char* name;
  ConferenceIdentifier identifier;
  bool ongoingCall = false;       // a call with its screen is in progress
  bool namesOngoingCall = false;  // the monitor says the request names it
  bool forcedUpgrade = false;
  bool canSkipGreenroom = false;
  bool joiningHidden = false;
  Outcome outcome;
  std::vector<int32_t> accountImpressions = {};
  std::vector<int32_t> callImpressions = {};
};

class JoinDecisionTest : public JoinEntryTest, public ::testing::WithParamInterface<DecisionCase> {};

TEST_P(JoinDecisionTest, PicksTheScreen) {
  const auto& c = GetParam();
  if (c.ongoingCall) startOngoingCall(ids::meetingCode("ongoing-code"), kOngoingUUID);
  monitor->isSameCall = c.namesOngoingCall;
  upgrades->forceUpgradeCalls = c.forcedUpgrade;
  CallContextRef prepared;
  if (c.joiningHidden) {
    auto call = std::make_shared<FakeCallContext>(account, in_call_test::makeCallID(c.identifier));
    call->setStatus(CallContextStatus::joiningHidden);
    prepared = call;
  }
  auto provider = makeProvider();

  auto promise = provider->joinVideoConference(c.identifier, prepared, std::any(), c.canSkipGreenroom, std::nullopt);

  const size_t madeContexts = contexts->contexts.size();
  CallContextRef call = prepared ? prepared : (madeContexts ? contexts->contexts.back() : nullptr);
  switch (c.outcome) {
    case Outcome::ongoingScreen:
      EXPECT_EQ(valueOf(promise), monitor->ongoingScreen);
      EXPECT_EQ(madeContexts, 0u);
      EXPECT_EQ(transitions->dismissals, 1);
      break;
    case Outcome::upgradeScreen:
      EXPECT_EQ(valueOf(promise), upgrades->screen);
      EXPECT_EQ(madeContexts, 0u);
      break;
    case Outcome::inCallScreen: {
      ASSERT_EQ(environment->inCallScreens.size(), 1u);
      auto screen = valueOf(promise);
      EXPECT_EQ(screen, environment->inCallScreens[0]);
      EXPECT_EQ(screen->modalPresentationStyle(), platform::ui::ModalPresentationStyle::FullScreen);
      ASSERT_EQ(monitor->willStart.size(), 1u);
      EXPECT_EQ(monitor->willStart[0].first, call);
      EXPECT_EQ(environment->of(*call).sections, std::vector<int32_t>{8});
      EXPECT_EQ(environment->signposts, (std::vector<std::string>{
                                            "begin Initializing VideoCallViewController / videoCall",
                                            "end Initializing VideoCallViewController"}));
      // A call already joining out of sight is not joined a second time.
      EXPECT_EQ(contexts->joined.size(), c.joiningHidden ? 0u : 1u);
      EXPECT_TRUE(contexts->joinedGreenroom.empty());
      break;
    }
    case Outcome::greenRoomScreen:
      ASSERT_EQ(environment->greenRoomScreens.size(), 1u);
      EXPECT_EQ(valueOf(promise), environment->greenRoomScreens[0]);
      ASSERT_EQ(contexts->joinedGreenroom.size(), 1u);
      EXPECT_EQ(contexts->joinedGreenroom[0], call->callID());
      EXPECT_TRUE(contexts->joined.empty());
      EXPECT_EQ(environment->of(*call).sections, std::vector<int32_t>{6});
      EXPECT_EQ(environment->signposts, (std::vector<std::string>{
                                            "begin Initializing GreenRoomViewController / greenRoom",
                                            "end Initializing GreenRoomViewController"}));
      break;
    case Outcome::alert:
      EXPECT_TRUE(promise.isPending());
      EXPECT_EQ(alerts->alerts.size(), 1u);
      EXPECT_TRUE(contexts->joined.empty());
      break;
  }
  EXPECT_EQ(environment->accountImpressions, c.accountImpressions);
  if (call) {
    EXPECT_EQ(environment->of(*call).impressions->codes, c.callImpressions);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, JoinDecisionTest,
    ::testing::Values(
        DecisionCase{"SameCodeAsOngoing", ids::meetingCode(), true, true, false, false, false, Outcome::ongoingScreen,
                     {6425}},
        DecisionCase{"SameCalendarEntryAsOngoing", ids::calendarEntry(), true, true, true, false, false,
                     Outcome::ongoingScreen, {6425, 6426}},
        DecisionCase{"SameCallWithoutScreenGoesOn", ids::meetingCode(), false, true, false, false, false,
                     Outcome::greenRoomScreen},
        DecisionCase{"UpgradeBeatsCode", ids::meetingCode(), false, false, true, false, false, Outcome::upgradeScreen},
        DecisionCase{"UpgradeBeatsRing", ids::outgoingRing(), true, false, true, true, false, Outcome::upgradeScreen},
        DecisionCase{"Livestream", ids::livestream(), false, false, false, false, false, Outcome::inCallScreen},
        DecisionCase{"IncomingRing", ids::incomingRing(), false, false, false, false, false, Outcome::inCallScreen},
        DecisionCase{"IncomingRingJoiningHidden", ids::incomingRing(), false, false, false, false, true,
                     Outcome::inCallScreen},
        DecisionCase{"OutgoingRingAlone", ids::outgoingRing(), false, false, false, false, false,
                     Outcome::inCallScreen},
        DecisionCase{"OutgoingRingDuringCall", ids::outgoingRing(), true, false, false, false, false, Outcome::alert},
        DecisionCase{"NewMeetingAlone", ids::newMeeting(), false, false, false, false, false, Outcome::inCallScreen},
        DecisionCase{"NewMeetingDuringCall", ids::newMeeting(), true, false, false, true, false, Outcome::alert},
        DecisionCase{"BreakoutSkippingGreenRoom", ids::breakoutRoom(kOngoingUUID), true, false, false, true, false,
                     Outcome::inCallScreen},
        DecisionCase{"BreakoutThroughGreenRoom", ids::breakoutRoom(kOngoingUUID), true, false, false, false, false,
                     Outcome::greenRoomScreen},
        DecisionCase{"CodeEvenWhenSkipAllowed", ids::meetingCode(), false, false, false, true, false,
                     Outcome::greenRoomScreen},
        DecisionCase{"CodeDuringCall", ids::meetingCode(), true, false, false, false, false, Outcome::greenRoomScreen,
                     {}, {6429}},
        DecisionCase{"CalendarDuringCall", ids::calendarEntry(), true, false, false, false, false,
                     Outcome::greenRoomScreen, {}, {6429}},
        DecisionCase{"LiveSharing", ids::liveSharing(), false, false, false, true, false, Outcome::greenRoomScreen}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(JoinEntryTest, NeitherIdentifierNorContextIsRejectedAfterTheAssertion) {
  auto provider = makeProvider();
  auto promise = provider->joinVideoConference(std::nullopt, nullptr, std::any(), true, std::nullopt);
  EXPECT_EQ(errorOf(promise), ConferenceJoinError::invalidCallSpecifier);
  EXPECT_TRUE(contexts->contexts.empty());
  EXPECT_EQ(logs.lines(), (std::vector<in_call_test::LoggedLine>{
                              {EUKLogLevelFault, "An identifier or a CallContext must be provided"},
                              {EUKLogLevelInfo, "Will go to ResumableAssertDebugTrap"}}));
}

TEST_F(JoinEntryTest, PreparedContextJoinsWithItsOwnIdentifier) {
  auto call = std::make_shared<FakeCallContext>(account, in_call_test::makeCallID(ids::outgoingRing()));
  auto provider = makeProvider();
  auto promise = provider->joinVideoConference(call);
  EXPECT_TRUE(contexts->contexts.empty());
  ASSERT_EQ(contexts->joined.size(), 1u);
  EXPECT_EQ(contexts->joined[0], call->callID());
  EXPECT_EQ(valueOf(promise), environment->inCallScreens.at(0));
}

TEST_F(JoinEntryTest, UpgradeScreenAsksForTheCallsTabAndAMissingScreenLetsTheJoinGoOn) {
  struct Case {
    bool forceUpdateApp, forceUpgradeCalls;
    bool expectAsked, expectShowAppBar;
  };
  for (const Case& c : std::vector<Case>{{true, false, true, false}, {false, true, true, true},
                                         {true, true, true, false}, {false, false, false, false}}) {
    SCOPED_TRACE(testing::Message() << c.forceUpdateApp << c.forceUpgradeCalls);
    upgrades->forceUpdateApp = c.forceUpdateApp;
    upgrades->forceUpgradeCalls = c.forceUpgradeCalls;
    upgrades->asked.clear();
    upgrades->screen = nullptr;  // no upgrade screen: not an error
    auto promise = makeProvider()->joinVideoConference(ids::meetingCode(), std::any(), false, std::nullopt);
    if (c.expectAsked) {
      ASSERT_EQ(upgrades->asked.size(), 1u);
      EXPECT_EQ(upgrades->asked[0], std::make_pair(int64_t{3}, c.expectShowAppBar));
    } else {
      EXPECT_TRUE(upgrades->asked.empty());
    }
    EXPECT_EQ(valueOf(promise), environment->greenRoomScreens.back());
  }
  // Without a host upgrade service nothing is asked.
  upgrades->forceUpgradeCalls = true;
  upgrades->asked.clear();
  makeProvider(/*withUpgradeService=*/false)->joinVideoConference(ids::meetingCode(), std::any(), false, std::nullopt);
  EXPECT_TRUE(upgrades->asked.empty());
}

TEST_F(JoinEntryTest, RejoiningTurnsVideoOnOnlyWhenAskedAndMuted) {
  struct Case {
    const char* name;
    ConferenceIdentifier identifier;
    bool videoMuted;
    bool expectTurnedOn;
  };
  const std::vector<Case> cases = {
      {"code asks, muted", ids::meetingCode("abc", true), true, true},
      {"ring asks, muted", ids::outgoingRing(true), true, true},
      {"code asks, already on", ids::meetingCode("abc", true), false, false},
      {"code does not ask", ids::meetingCode("abc", false), true, false},
      {"calendar never asks", ids::calendarEntry(), true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    environment->accountImpressions.clear();
    auto ongoing = startOngoingCall(ids::meetingCode("abc"), kOngoingUUID);
    monitor->isSameCall = true;
    auto& mute = *environment->of(*ongoing).muteState;
    mute.video = c.videoMuted ? VideoState::muted() : VideoState::unmuted(VideoState::Source::effect);
    const VideoState before = mute.video;

    auto promise = makeProvider()->joinVideoConference(c.identifier, std::any(), false, std::nullopt);

    EXPECT_EQ(valueOf(promise), monitor->ongoingScreen);
    EXPECT_EQ(mute.video, c.expectTurnedOn ? VideoState::unmuted(VideoState::Source::camera) : before);
    const bool recorded = std::count(environment->accountImpressions.begin(), environment->accountImpressions.end(),
                                     7331) == 1;
    EXPECT_EQ(recorded, c.expectTurnedOn);
  }
}

TEST_F(JoinEntryTest, IntentToJoinMarksFollowTheFlagAndTheStartDate) {
  const auto start = std::chrono::system_clock::time_point(std::chrono::seconds(1700000000));
  struct Case {
    bool flag;
    VideoCallProvider::StartDate startDate;
    std::vector<std::string> expected;
  };
  for (const Case& c : std::vector<Case>{
           {false, start, {}},
           {true, std::nullopt, {"mark 804"}},
           {true, start, {"action 149", "mark 1779", "mark 804 at 1700000000"}},
       }) {
    flags->intentToJoinMetrics = c.flag;
    auto provider = makeProvider();
    provider->joinVideoConference(ids::meetingCode(), std::string("perf-context"), false, c.startDate);
    auto& latency = *environment->of(*contexts->contexts.back()).latency;
    EXPECT_EQ(latency.events, c.expected);
    ASSERT_TRUE(latency.performanceContext.has_value());
    EXPECT_EQ(std::any_cast<std::string>(latency.performanceContext), "perf-context");
  }
}

TEST_F(JoinEntryTest, GreenRoomScreenOfAnIdentifierSkipsTheChecksAndTheGreenRoomJoin) {
  startOngoingCall(ids::meetingCode(), kOngoingUUID);
  monitor->isSameCall = true;
  upgrades->forceUpgradeCalls = true;
  flags->intentToJoinMetrics = true;
  auto promise = makeProvider()->greenRoomViewController(ids::meetingCode());
  ASSERT_EQ(contexts->contexts.size(), 1u);
  EXPECT_EQ(valueOf(promise), environment->greenRoomScreens.at(0));
  EXPECT_TRUE(contexts->joinedGreenroom.empty());
  EXPECT_TRUE(upgrades->asked.empty());
  EXPECT_EQ(environment->of(*contexts->contexts[0]).latency->events, std::vector<std::string>{"mark 804"});
  EXPECT_EQ(environment->of(*contexts->contexts[0]).sections, std::vector<int32_t>{6});
}

// --- Breakout rooms -------------------------------------------------------

const std::optional<std::string>& tokenOf(const CallContext& call) {
  return std::get<ConferenceIdentifier::BreakoutRoom>(call.conferenceIdentifier().value()).meetingTokenFromLastMeeting;
}

TEST_F(JoinEntryTest, GuestMovesCarryTheOngoingTokenOnlyIntoRoomsOfThatMeeting) {
  const std::string secret = "SECRET-MEETING-TOKEN";
  struct Case {
    const char* name;
    bool guestJoins;
    bool ongoingIsRoom;  // the ongoing call is itself a room of the meeting
    const char* roomOf;
    std::optional<std::string> givenToken;
    std::optional<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"room of the ongoing meeting", true, false, kOngoingUUID, std::nullopt, secret},
      {"next room of the same meeting", true, true, kOngoingUUID, std::nullopt, secret},
      {"room of another meeting", true, false, kOtherMeetingUUID, std::string("stale"), std::nullopt},
      {"flag off keeps the identifier", false, false, kOngoingUUID, std::string("given"), std::string("given")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    flags->guestJoins = c.guestJoins;
    auto ongoing = startOngoingCall(c.ongoingIsRoom ? ids::breakoutRoom(kOngoingUUID) : ids::meetingCode(),
                                    c.ongoingIsRoom ? "99999999-0000-0000-0000-000000000000" : kOngoingUUID);
    environment->of(*ongoing).meetingToken = secret;
    makeProvider()->joinVideoConference(ids::breakoutRoom(c.roomOf, false, c.givenToken), std::any(), true,
                                        std::nullopt);
    EXPECT_EQ(tokenOf(*contexts->contexts.back()), c.expected);
  }
  for (const auto& line : logs.lines()) EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
}

TEST_F(JoinEntryTest, GuestMoveWithoutOngoingCallOrAsPreparedContextGetsNoToken) {
  flags->guestJoins = true;
  makeProvider()->joinVideoConference(ids::breakoutRoom(kOngoingUUID, false, std::string("given")), std::any(), true,
                                      std::nullopt);
  EXPECT_EQ(tokenOf(*contexts->contexts.back()), std::nullopt);

  auto ongoing = startOngoingCall(ids::meetingCode(), kOngoingUUID);
  environment->of(*ongoing).meetingToken = "token";
  auto prepared = std::make_shared<FakeCallContext>(account, in_call_test::makeCallID(ids::breakoutRoom(kOngoingUUID)));
  auto promise = makeProvider()->joinVideoConference(prepared);
  EXPECT_EQ(tokenOf(*prepared), std::nullopt);
  EXPECT_TRUE(contexts->contexts.size() == 1u);
}

TEST_F(JoinEntryTest, BreakoutMoveCarriesSettingsOrMutesWhenMovedByTheHost) {
  for (bool autoMoved : {false, true}) {
    SCOPED_TRACE(autoMoved);
    auto ongoing = startOngoingCall(ids::meetingCode(), kOngoingUUID);
    auto& old = environment->of(*ongoing);
    old.muteState->audio = true;
    old.muteState->video = VideoState::unmuted(VideoState::Source::effect);
    ongoing->setIsUsingCaptions(true);
    ongoing->setShouldPlaySoundOnJoin(true);
    old.callState->setParticipationMode(ParticipationMode::companion);
    old.callState->setShouldStartInOnTheGoMode(true);

    makeProvider()->joinVideoConference(ids::breakoutRoom(kOngoingUUID, autoMoved), std::any(), true, std::nullopt);

    auto next = contexts->contexts.back();
    auto& now = environment->of(*next);
    EXPECT_EQ(now.muteState->audio, !autoMoved);
    EXPECT_EQ(now.muteState->video, autoMoved ? VideoState::muted() : VideoState::unmuted(VideoState::Source::effect));
    EXPECT_TRUE(next->isUsingCaptions());
    EXPECT_TRUE(next->shouldPlaySoundOnJoin());
    EXPECT_EQ(now.callState->participationMode(), ParticipationMode::companion);
    EXPECT_TRUE(now.callState->shouldStartInOnTheGoMode());
  }
  EXPECT_EQ(logs.lines().back(),
            (in_call_test::LoggedLine{EUKLogLevelInfo,
                                      "VideoCallProvider: joining breakout conference with isAudioEnabledByUser:false, "
                                      "videoStateChosenByUser:Muted,type of move to room: auto-move."}));
}

TEST_F(JoinEntryTest, BreakoutMoveWithoutOngoingCallLogsAndUsesDefaults) {
  for (bool autoMoved : {false, true}) {
    SCOPED_TRACE(autoMoved);
    makeProvider()->joinVideoConference(ids::breakoutRoom(kOngoingUUID, autoMoved), std::any(), true, std::nullopt);
    auto& now = environment->of(*contexts->contexts.back());
    EXPECT_EQ(now.muteState->audio, !autoMoved);
    EXPECT_EQ(now.muteState->video.isUnmuted(), !autoMoved);
  }
  auto lines = logs.lines();
  EXPECT_EQ(lines[0], (in_call_test::LoggedLine{EUKLogLevelError,
                                                "VideoCallProvider: joining breakout conference - but "
                                                "ongoingCallContext EMPTY! type of move to room: user-initiated-move."}));
  EXPECT_EQ(lines[1].text,
            "VideoCallProvider: joining breakout conference with isAudioEnabledByUser:true, "
            "videoStateChosenByUser:[Camera] Unmuted,type of move to room: user-initiated-move.");
}

}  // namespace
}  // namespace join_entry_testing
