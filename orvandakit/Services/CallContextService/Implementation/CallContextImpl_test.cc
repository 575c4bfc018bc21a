#include "orvandakit/Services/CallContextService/Implementation/CallContextImpl.h"

#include <gtest/gtest.h>

#include "orvandakit/Services/CallContextService/Implementation/CallContextTestSupport.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantImpl.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerEvents.h"
#include "platform/dispatch/Clock.h"
#include "tolvaneskit/Analytics/Tracing/BOJFirstRemoteMediaTracerImpl.h"
#include "tolvaneskit/Call/BOJTolvaneCallEvents.h"
#include "voskkit/Signaling/WDFCollections.h"
#include "voskkit/Values/WDFMeetingEvents.h"

namespace {

using namespace call_context_test;
using platform::dispatch::MainRunLoop;
using S = CallContextStatus;
using K = GreenRoomKnockingState;
using namespace std::chrono_literals;

class CallContextTest : public testing::Test {
 protected:
  void TearDown() override { MainRunLoop::runUntilIdle(); }
};

// ---- Status paths ----

TEST_F(CallContextTest, StatusFollowsEachPathThroughTheCall) {
  struct Case {
    const char* name;
    ConferenceIdentifier identifier;
    std::function<void(ContextHarness&)> steps;
    std::vector<S> expectedStatuses;
    std::vector<S> expectedJoinedEvents;
    bool expectLeftWasJoined;
  };
  auto greenroomEvent = [](ContextHarness& h, FEKMeetingDevice::JoinState state) {
    h.meeting->setDevice(state);
    h.publish(std::make_shared<WDFMeetingJoinedGreenroomEvent>(nullptr));
  };
  auto joinedEvent = [](ContextHarness& h) {
    h.meeting->setDevice(FEKMeetingDevice::JOINED);
    h.publish(std::make_shared<WDFMeetingJoinedEvent>(nullptr));
  };
  auto leftEvent = [](ContextHarness& h) { h.publish(std::make_shared<WDFMeetingLeftEvent>(27, 12.5)); };
  const Case cases[] = {
      {"pre-join in the lobby, then join and leave", in_call_test::meetingCodeIdentifier("abc"),
       [&](ContextHarness& h) {
         h.context->joinGreenroom();
         greenroomEvent(h, FEKMeetingDevice::LOBBY);
         h.context->join();
         joinedEvent(h);
         h.context->leave(27);
         leftEvent(h);
       },
       {S::joiningHidden, S::lobby, S::joining, S::joined, S::leaving, S::left},
       {S::lobby, S::joined},
       true},
      {"pre-join hidden", in_call_test::meetingCodeIdentifier("abc"),
       [&](ContextHarness& h) {
         h.context->joinGreenroom();
         greenroomEvent(h, FEKMeetingDevice::HIDDEN);
       },
       {S::joiningHidden, S::hidden},
       {S::hidden},
       false},
      {"new meeting: creating until the space exists", ConferenceIdentifier(ConferenceIdentifier::NewMeeting{}),
       [&](ContextHarness& h) {
         h.context->join();
         h.publish(std::make_shared<WDFMeetingCreatedEvent>(nullptr));
         joinedEvent(h);
       },
       {S::creating, S::joining, S::joined},
       {S::joined},
       false},
      {"the meeting ends the call on its own", in_call_test::meetingCodeIdentifier("abc"),
       [&](ContextHarness& h) {
         h.context->join();
         joinedEvent(h);
         leftEvent(h);
       },
       {S::joining, S::joined, S::left},
       {S::joined},
       true},
      {"left before joining", in_call_test::meetingCodeIdentifier("abc"),
       [&](ContextHarness& h) {
         h.context->join();
         h.context->leave(27);
         leftEvent(h);
       },
       {S::joining, S::leaving, S::left},
       {},
       false},
      {"a green-room event without a usable device changes nothing", in_call_test::meetingCodeIdentifier("abc"),
       [&](ContextHarness& h) {
         h.context->joinGreenroom();
         greenroomEvent(h, FEKMeetingDevice::JOINED);
       },
       {S::joiningHidden},
       {},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ContextHarness h(c.identifier);
    h.deps.pstnDialURL = [] { return std::optional<std::string>("tel://+15550100,123%23"); };
    h.make();
    c.steps(h);
    EXPECT_EQ(h.delegate->statuses, c.expectedStatuses);
    EXPECT_EQ(h.callState->status(), c.expectedStatuses.back());
    EXPECT_EQ(h.listener->joined, c.expectedJoinedEvents);
    if (c.expectedStatuses.back() == S::left) {
      ASSERT_EQ(h.listener->left.size(), 1u);
      EXPECT_EQ(h.listener->left[0]->reason(), 27u);
      EXPECT_EQ(h.listener->left[0]->wasJoined(), c.expectLeftWasJoined);
      EXPECT_EQ(h.listener->left[0]->pstnDialURL(), "tel://+15550100,123%23");
      EXPECT_EQ(h.listener->left[0]->duration(), 12.5);
      EXPECT_EQ(h.callState->callLeftInfo(), h.listener->left[0]);
      EXPECT_EQ(h.latency->reports, 1);
    }
  }
}

TEST_F(CallContextTest, JoiningHoldsABackgroundTaskUntilJoinedAndStartsTheCall) {
  ContextHarness h;
  h.make();
  EXPECT_EQ(h.context->backgroundTask(), 1u);
  h.context->join();
  h.meeting->setDevice(FEKMeetingDevice::JOINED);
  h.publish(std::make_shared<WDFMeetingJoinedEvent>(nullptr));
  EXPECT_EQ(h.context->backgroundTask(), 0u);
  EXPECT_EQ(h.backgroundTasks->ended, std::vector<uint64_t>{1});
  EXPECT_TRUE(h.context->joinedDate().has_value());
  EXPECT_EQ(h.context->startDate(), h.context->joinedDate());
  EXPECT_EQ(h.listener->started, 1);
  EXPECT_EQ(h.meeting->audioStates.back(), AudioState::sendAndReceive);
  EXPECT_EQ(h.meeting->joinInfo, (std::vector<std::pair<int32_t, bool>>{{1, false}}));
}

TEST_F(CallContextTest, OutgoingRingStartsOnlyWhenSomebodyElseIsThere) {
  ContextHarness h(outgoingRing("callee-1"));
  h.make();
  h.context->join();
  h.meeting->setDevice(FEKMeetingDevice::JOINED);
  h.publish(std::make_shared<WDFMeetingJoinedEvent>(nullptr));
  EXPECT_TRUE(h.context->joinedDate().has_value());
  EXPECT_FALSE(h.context->startDate().has_value());
  EXPECT_EQ(h.listener->started, 0);
  EXPECT_EQ(h.inviteManager->invited, (std::vector<std::vector<std::string>>{{"callee-1"}}));

  h.participants->ids = {"callee-1"};
  ParticipantImpl::Arguments callee;
  callee.id = "callee-device";
  h.participants->publishEvent(std::make_shared<ParticipantJoinedEvent>(std::make_shared<ParticipantImpl>(callee)));
  MainRunLoop::runUntilIdle();
  EXPECT_TRUE(h.context->startDate().has_value());
  EXPECT_EQ(h.listener->started, 1);
}

TEST_F(CallContextTest, GuestJoinsKeepTheGuestsNameAndDoNotRewriteJoining) {
  ContextHarness guest(in_call_test::meetingCodeIdentifier("abc"), EUKNoAccountID::sharedInstance());
  guest.deps.flags.isGuestJoinsEnabled = true;
  guest.deps.guestDisplayName = [] { return std::optional<std::string>("Guest name"); };
  guest.make();
  EXPECT_EQ(guest.context->displayName(), "Guest name");
  guest.callState->setStatus(S::joining);
  in_call_test::LogCapture logs;
  guest.context->join();
  EXPECT_TRUE(guest.delegate->statuses.empty());
  EXPECT_EQ(guest.meeting->calls, std::vector<std::string>{"join"});
  for (const auto& line : logs.lines()) EXPECT_EQ(line.text.find("Will go to"), std::string::npos) << line.text;

  ContextHarness account;
  account.deps.guestDisplayName = [] { return std::optional<std::string>("Guest name"); };
  account.make();
  EXPECT_EQ(account.context->displayName(), std::nullopt);
}

// The meeting makes no device for a guest: the space resolution is what
// puts the guest in the lobby and tells the pre-join screen it may join.
TEST_F(CallContextTest, ResolvedSpaceBringsOnlyAGuestToTheLobby) {
  struct Case {
    const char* name;
    bool guestAccount;
    bool guestJoinsEnabled;
    bool expectLobby;
  };
  const Case cases[] = {
      {"guest with guest joins", true, true, true},
      {"guest without guest joins", true, false, false},
      {"signed-in account", false, true, false},
  };
  class ReadyListener : public PSObject {
   public:
    std::vector<S> ready;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContextHarness h(in_call_test::meetingCodeIdentifier("abc"),
                     c.guestAccount ? EUKAccountIDRef(EUKNoAccountID::sharedInstance())
                                    : EUKAccountIDRef(EUKTumoAccountID::accountIDWithTumoID("user-1")));
    auto spaces = std::make_shared<PSObject>();
    h.deps.meetingSpaceCollection = spaces;
    h.deps.flags.isGuestJoinsEnabled = c.guestJoinsEnabled;
    h.make();
    auto ready = std::make_shared<ReadyListener>();
    h.context->addSubscriber<GuestCallReadyToFullyJoinEvent>(
        ready, [](ReadyListener& l, const GuestCallReadyToFullyJoinEvent& e) { l.ready.push_back(e.callStatus()); });
    h.context->joinGreenroom();
    spaces->publishEvent(std::make_shared<WDFMeetingSpaceResolvedEvent>(std::vector<WDFResourceRef>{}));
    MainRunLoop::runUntilIdle();
    if (c.expectLobby) {
      EXPECT_EQ(h.delegate->statuses, (std::vector<S>{S::joiningHidden, S::lobby}));
      EXPECT_EQ(ready->ready, std::vector<S>{S::lobby});
      // The guest's own device then comes back in the lobby: the call stays
      // there and its knocking observation starts.
      h.meeting->setDevice(FEKMeetingDevice::LOBBY);
      h.publish(std::make_shared<WDFMeetingJoinedGreenroomEvent>(nullptr));
      EXPECT_EQ(h.delegate->statuses, (std::vector<S>{S::joiningHidden, S::lobby}));
      EXPECT_EQ(h.listener->joined, std::vector<S>{S::lobby});
      EXPECT_EQ(h.context->greenRoomKnockingState(), K::lobby);
      // A later resolution leaves a joining call where it is.
      h.context->join();
      spaces->publishEvent(std::make_shared<WDFMeetingSpaceResolvedEvent>(std::vector<WDFResourceRef>{}));
      MainRunLoop::runUntilIdle();
      EXPECT_EQ(h.context->status(), S::joining);
    } else {
      EXPECT_EQ(h.delegate->statuses, std::vector<S>{S::joiningHidden});
      EXPECT_TRUE(ready->ready.empty());
    }
  }
}

// ---- Knocking ----

TEST_F(CallContextTest, KnockingMovesForwardAndLeavingCancelsIt) {
  ContextHarness h;
  h.make();
  h.context->joinGreenroom();
  h.meeting->setDevice(FEKMeetingDevice::LOBBY);
  h.publish(std::make_shared<WDFMeetingJoinedGreenroomEvent>(nullptr));
  h.publish(std::make_shared<WDFMeetingKnockingStartedEvent>());
  EXPECT_EQ(h.context->greenRoomKnockingState(), K::knocking);
  h.context->leave(27);
  h.publish(std::make_shared<WDFMeetingKnockingStoppedEvent>(true));
  EXPECT_EQ(h.context->greenRoomKnockingState(), K::canceled);
  EXPECT_EQ(h.listener->knocking, (std::vector<K>{K::lobby, K::knocking, K::canceled}));
}

TEST_F(CallContextTest, AnInvalidKnockingStepKeepsTheOldValueAndPublishesNothing) {
  ContextHarness h;
  h.make();
  h.context->setGreenRoomKnockingState(K::lobby);
  h.context->setGreenRoomKnockingState(K::denied);
  in_call_test::LogCapture logs;
  h.context->setGreenRoomKnockingState(K::knocking);
  h.context->setGreenRoomKnockingState(K::denied);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(h.context->greenRoomKnockingState(), K::denied);
  EXPECT_EQ(h.listener->knocking, (std::vector<K>{K::lobby, K::denied}));
  int invalid = 0;
  for (const auto& line : logs.lines()) {
    invalid += line.text == "CallContext: Invalid GreenRoom knocking progression.";
  }
  EXPECT_EQ(invalid, 2);
}

TEST_F(CallContextTest, BackgroundTaskExpiryWhileKnockingLeavesWithKnockTimeout) {
  ContextHarness h;
  h.make();
  h.context->setGreenRoomKnockingState(K::knocking);
  h.backgroundTasks->expiration();
  EXPECT_EQ(h.context->backgroundTask(), 0u);
  EXPECT_EQ(h.meeting->leaveReasons, std::vector<uint64_t>{30});
}

// ---- Termination ----

TEST_F(CallContextTest, TerminationChoosesItsLeaveReason) {
  struct Case {
    const char* name;
    S status;
    std::optional<std::chrono::seconds> backgroundAgo;
    std::optional<std::chrono::seconds> memoryWarningAgo;
    std::optional<uint64_t> expected;
  } cases[] = {
      {"shortly after entering the background", S::joined, 2s, std::nullopt, 38},
      {"shortly after a memory warning", S::joined, std::nullopt, 10s, 39},
      {"in the background while joining", S::joining, 5s, std::nullopt, 26},
      {"in the background before joining", S::lobby, 5s, std::nullopt, 25},
      {"in the background once joined", S::joined, 5s, std::nullopt, 47},
      {"in the foreground", S::joined, std::nullopt, 30s, 47},
      {"initial: nothing", S::initial, 1s, std::nullopt, std::nullopt},
      {"leaving: nothing", S::leaving, 1s, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::dispatch::ScopedManualClock clock;
    ContextHarness h;
    h.make();
    if (c.status != S::initial) h.callState->setStatus(c.status);
    const auto longest = std::max(c.backgroundAgo.value_or(0s), c.memoryWarningAgo.value_or(0s));
    // Events happen at their offsets before the termination.
    std::vector<std::pair<std::chrono::seconds, std::function<void()>>> events;
    if (c.backgroundAgo) events.push_back({*c.backgroundAgo, [&] { h.context->handleAppDidEnterBackground(); }});
    if (c.memoryWarningAgo) events.push_back({*c.memoryWarningAgo, [&] { h.context->handleMemoryWarning(); }});
    std::sort(events.begin(), events.end(), [](auto& a, auto& b) { return a.first > b.first; });
    auto elapsed = 0s;
    for (auto& [ago, fire] : events) {
      clock->advance(longest - ago - elapsed);
      elapsed = longest - ago;
      fire();
    }
    clock->advance(longest - elapsed);
    h.context->handleAppWillTerminate();
    if (c.expected) {
      EXPECT_EQ(h.meeting->leaveReasons, std::vector<uint64_t>{*c.expected});
      EXPECT_EQ(h.meeting->calls.back(), "terminate");
    } else {
      EXPECT_TRUE(h.meeting->leaveReasons.empty());
      EXPECT_TRUE(h.meeting->calls.empty());
    }
  }
}

TEST_F(CallContextTest, LifecycleNotificationsReachTheContext) {
  platform::dispatch::ScopedManualClock clock;
  ContextHarness h;
  h.make();
  h.callState->setStatus(S::joined);
  h.notifications->post(platform::storage::kApplicationDidEnterBackgroundNotification);
  MainRunLoop::runUntilIdle();
  clock->advance(1s);
  h.notifications->post(platform::storage::kApplicationWillTerminateNotification);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(h.meeting->leaveReasons, std::vector<uint64_t>{38});
}

TEST_F(CallContextTest, ReturningToTheForegroundRegistersABackgroundTaskOnlyBeforeLeaving) {
  ContextHarness h;
  h.make();
  h.context->join();
  h.meeting->setDevice(FEKMeetingDevice::JOINED);
  h.publish(std::make_shared<WDFMeetingJoinedEvent>(nullptr));
  ASSERT_EQ(h.context->backgroundTask(), 0u);
  h.context->handleAppWillEnterForeground();
  EXPECT_EQ(h.context->backgroundTask(), 2u);
  h.context->handleAppWillEnterForeground();  // one is held: nothing new
  EXPECT_EQ(h.backgroundTasks->last, 2u);

  ContextHarness leaving;
  leaving.make();
  leaving.context->leave(27);
  leaving.backgroundTasks->expiration();
  leaving.context->handleAppWillEnterForeground();
  EXPECT_EQ(leaving.context->backgroundTask(), 0u);
  EXPECT_EQ(leaving.backgroundTasks->last, 1u);
}

// ---- Latency marks ----

TEST_F(CallContextTest, JoinMarksDependOnTheIdentifier) {
  ConferenceIdentifier::IncomingRing incoming;
  ConferenceIdentifier::BreakoutRoom room{"room", BreakoutJoinLatencyMarkInfo(9, {41, 42}),
                                          *MeetingUUID::fromString("11111111-2222-4333-8444-555555555555"),
                                          std::nullopt, false, std::nullopt};
  struct Case {
    const char* name;
    ConferenceIdentifier identifier;
    bool afterPrejoin;
    std::vector<int32_t> actions;
    std::vector<int32_t> marks;
  } cases[] = {
      {"meeting code", in_call_test::meetingCodeIdentifier("abc"), false, {2, 20}, {804}},
      {"incoming ring", ConferenceIdentifier(incoming), false, {2, 17, 20}, {804}},
      {"outgoing ring", outgoingRing("x"), false, {3, 18, 20}, {804}},
      {"new meeting", ConferenceIdentifier(ConferenceIdentifier::NewMeeting{}), false, {3, 20}, {804}},
      {"breakout room", ConferenceIdentifier(room), false, {41, 42, 20}, {1800, 804}},
      {"after the pre-join stage", in_call_test::meetingCodeIdentifier("abc"), true, {20}, {806}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ContextHarness h(c.identifier);
    h.make();
    if (c.afterPrejoin) h.callState->setStatus(S::lobby);
    h.context->join();
    EXPECT_EQ(h.latency->actions, c.actions);
    EXPECT_EQ(h.latency->marks, c.marks);
    EXPECT_EQ(h.latency->startTimes, 1);
  }
}

TEST_F(CallContextTest, TheJoinTracerStartsOnlyWhenTheJoinStarts) {
  struct Case {
    const char* name;
    std::function<void(ContextHarness&)> steps;
    bool expectStarted;
  } cases[] = {
      {"join", [](ContextHarness& h) { h.context->join(); }, true},
      {"pre-join", [](ContextHarness& h) { h.context->joinGreenroom(); }, true},
      {"join after the pre-join stage",
       [](ContextHarness& h) {
         h.callState->setStatus(S::lobby);
         h.context->join();
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ContextHarness h;
    auto tracer = std::make_shared<BOJFirstRemoteMediaTracerImpl>();
    tracer->setIsEnabled(true);
    h.meeting->tracerInUse = tracer;
    h.make();
    c.steps(h);
    EXPECT_EQ(!tracer->runningPeriods().empty(), c.expectStarted);
  }
}

TEST_F(CallContextTest, JoinImpressionsFollowHostRoleCellularAndIncomingVideoSetting) {
  using Role = zintra::rtc::meetings::v1::MeetingRole;
  struct Case {
    const char* name;
    bool passiveViewerFlag;
    bool hostFlag;
    Role role;
    int cellularServices;
    bool muteAllIncomingVideo;
    std::vector<int32_t> expectAtStart;
    std::vector<int32_t> expectOnJoin;
  } cases[] = {
      {"host flag", false, true, Role::VIEWER, 0, false, {}, {9148}},
      {"host flag ignored for roles", true, true, Role::VIEWER, 0, false, {}, {}},
      {"host role", true, false, Role::HOST, 0, false, {}, {9148}},
      {"owner co-host role", true, false, Role::COHOST, 0, false, {}, {9148}},
      {"co-host role", true, false, Role::CO_HOST, 0, false, {}, {}},
      {"role ignored without the flag", false, false, Role::HOST, 0, false, {}, {}},
      {"one cellular service", false, false, Role::VIEWER, 1, false, {}, {}},
      {"two cellular services", false, false, Role::VIEWER, 2, false, {6798}, {6799}},
      {"incoming video muted", false, false, Role::VIEWER, 0, true, {}, {10120}},
  };
  const std::set<int32_t> watched = {9148, 6798, 6799, 10120};
  auto watchedOf = [&](const std::vector<int32_t>& codes) {
    std::vector<int32_t> out;
    for (int32_t code : codes) {
      if (watched.count(code)) out.push_back(code);
    }
    return out;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ContextHarness h;
    auto cellular = std::make_shared<FakeCellularNetworkInfo>();
    cellular->count = c.cellularServices;
    h.deps.cellularNetworkInfo = cellular;
    h.deps.flags.isJoiningAsPassiveViewerEnabled = c.passiveViewerFlag;
    const bool muteAll = c.muteAllIncomingVideo;
    h.deps.isMuteAllIncomingVideoSettingEnabled = [muteAll] { return muteAll; };
    h.make();
    EXPECT_EQ(watchedOf(h.impressions->codes), c.expectAtStart);
    h.impressions->codes.clear();

    h.context->join();
    h.meeting->setDevice(FEKMeetingDevice::JOINED);
    h.meeting->device->set_host(c.hostFlag);
    h.meeting->device->set_meeting_role(c.role);
    h.publish(std::make_shared<WDFMeetingJoinedEvent>(nullptr));
    EXPECT_EQ(watchedOf(h.impressions->codes), c.expectOnJoin);
  }
}

class PermissionListener : public PSObject {
 public:
  std::vector<int32_t> resources;
};

TEST_F(CallContextTest, TheCamerasPermissionAnswerIsPassedOnWhileUndecided) {
  struct Case {
    const char* name;
    int32_t cameraStatus;
    bool captureMadeLater;
    std::vector<int32_t> expectResources;
  } cases[] = {
      {"undecided, capture at start", call_context_deps::kPermissionStatusNotDetermined, false, {0}},
      {"undecided, capture made when video starts", call_context_deps::kPermissionStatusNotDetermined, true, {0}},
      {"already granted", call_context_deps::kPermissionStatusGranted, false, {}},
      {"already denied, capture made later", call_context_deps::kPermissionStatusDenied, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ContextHarness h;
    auto permissions = std::make_shared<FakeCameraPermissions>();
    permissions->camera = c.cameraStatus;
    h.deps.permissionManager = permissions;
    auto camera = std::make_shared<PublishingCamera>();
    if (c.captureMadeLater) {
      h.meeting->captureToCreate = camera;
      h.deps.avMuteState = std::make_shared<CameraOnMuteState>();
    } else {
      h.meeting->capture = camera;
    }
    auto listener = std::make_shared<PermissionListener>();
    permissions->addSubscriber<call_context_deps::PermissionsChangedEvent>(
        listener, [](PermissionListener& l, const call_context_deps::PermissionsChangedEvent& e) {
          l.resources.push_back(e.resourceType());
        });
    h.make();
    if (c.captureMadeLater) {
      h.context->join();  // joining starts the camera
      ASSERT_EQ(h.meeting->videoCapture(), camera);
    }
    camera->publishEvent(std::make_shared<call_context_deps::VideoCaptureCameraPermissionsChangedEvent>());
    MainRunLoop::runUntilIdle();
    EXPECT_EQ(listener->resources, c.expectResources);
  }
}

// ---- Denoiser ----

TEST_F(CallContextTest, DenoiserStateFollowsBackEndPrivilegesAndSettings) {
  using Reason = DenoiserState::DisabledReason;
  using Policy = call_context_deps::CloudDenoiserPolicy;
  struct Case {
    const char* name;
    bool encryptedWithoutPrivilege;
    std::optional<int32_t> backEndState;  // 2 on, 3 off
    bool settingEnabled;
    bool mobile;
    bool initialMobile;
    std::optional<Policy> policy;
    std::optional<Reason> override_;
    DenoiserState expected;
  } cases[] = {
      {"encrypted meeting", true, 2, true, false, false, Policy::on, std::nullopt,
       DenoiserState::disabled(Reason::encryptedMeeting)},
      {"back end on", false, 2, false, false, false, std::nullopt, std::nullopt, DenoiserState::enabled()},
      {"back end off, setting on", false, 3, true, false, false, std::nullopt, std::nullopt, DenoiserState::enabled()},
      {"back end off, setting off", false, 3, false, false, false, std::nullopt, std::nullopt,
       DenoiserState::disabled(Reason::manuallyDisabled)},
      {"back end off, screen-share override", false, 3, true, false, false, std::nullopt, Reason::audioScreenShare,
       DenoiserState::disabled(Reason::audioScreenShare)},
      {"unknown, mobile denoiser on", false, std::nullopt, false, true, true, std::nullopt, std::nullopt,
       DenoiserState::enabled()},
      {"unknown, policy unavailable", false, std::nullopt, false, false, false, Policy::unavailable, std::nullopt,
       DenoiserState::disabled(Reason::unavailable)},
      {"unknown, policy off", false, std::nullopt, false, false, false, Policy::off, std::nullopt,
       DenoiserState::disabled(Reason::manuallyDisabled)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ContextHarness h;
    h.privileges->cloudDenoiser = !c.encryptedWithoutPrivilege;
    h.privileges->encrypted = c.encryptedWithoutPrivilege;
    h.denoiserSettings->enabled = c.settingEnabled;
    h.denoiserSettings->policy = c.policy;
    h.denoiserManager->mobile = c.mobile;
    h.denoiserManager->initialMobile = c.initialMobile;
    h.make();
    if (c.backEndState) {
      h.publish(std::make_shared<BOJTolvaneCallMeetingsCloudDenoiserEnabledStateEvent>(nullptr, *c.backEndState));
    }
    if (c.override_) h.context->setCloudDenoiserDisabledOverride(*c.override_);
    EXPECT_EQ(h.context->denoiserState(), c.expected);
  }
}

TEST_F(CallContextTest, DenoiserOverrideAppliesOnceAndTheMobileDenoiserIgnoresIt) {
  ContextHarness h;
  h.make();
  h.context->setCloudDenoiserEnabled(true);
  h.context->setCloudDenoiserDisabledOverride(DenoiserState::DisabledReason::audioScreenShare);
  h.context->setCloudDenoiserDisabledOverride(DenoiserState::DisabledReason::audioScreenShare);
  h.context->removeCloudDenoiserDisabledOverride();
  EXPECT_EQ(h.meeting->cloudDenoiser, (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(h.denoiserSettings->enabled);

  ContextHarness mobile;
  mobile.denoiserManager->mobile = true;
  mobile.make();
  mobile.context->setCloudDenoiserEnabled(true);
  mobile.context->setCloudDenoiserDisabledOverride(DenoiserState::DisabledReason::audioScreenShare);
  EXPECT_TRUE(mobile.meeting->cloudDenoiser.empty());
  EXPECT_EQ(mobile.meeting->mobileDenoiser, (std::vector<bool>{true, true}));
}

TEST_F(CallContextTest, FirstBackEndDenoiserStateReportsImpressionsOnce) {
  ContextHarness h;
  h.denoiserManager->stateImpression = 777;
  h.make();
  h.publish(std::make_shared<BOJTolvaneCallMeetingsCloudDenoiserEnabledStateEvent>(nullptr, 2));
  h.publish(std::make_shared<BOJTolvaneCallMeetingsCloudDenoiserEnabledStateEvent>(nullptr, 3));
  EXPECT_EQ(h.impressions->codes, (std::vector<int32_t>{8980, 777}));
  EXPECT_EQ(h.context->currentCloudDenoiserState(), false);
  EXPECT_EQ(h.denoiserManager->initialCloud, false);
}

TEST_F(CallContextTest, MeetingSpaceOwnerPrivilegesCanTurnTheDenoiserOn) {
  using Policy = call_context_deps::CloudDenoiserPolicy;
  struct Case {
    const char* name;
    std::optional<Policy> policy;
    std::optional<int32_t> backEndState;
    bool settingSwitchedOff;
    bool expectAvailable;
    bool expectTurnedOn;
  } cases[] = {
      {"back end unknown", std::nullopt, std::nullopt, false, false, false},
      {"back end on", std::nullopt, 2, false, true, false},
      {"back end off", Policy::unavailable, 3, false, true, true},
      {"back end off, user switched it off", std::nullopt, 3, true, true, false},
      {"user's own policy decides", Policy::off, 3, false, false, false},
  };
  const PrivilegeSet both = {Privilege::canUseCloudDenoiser, Privilege::canUseCloudDenoiserDefaultOn};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ContextHarness h;
    h.denoiserSettings->policy = c.policy;
    if (c.settingSwitchedOff) h.denoiserSettings->setCloudDenoiserSettingEnabled(false);
    h.make();
    if (c.backEndState) {
      h.publish(std::make_shared<BOJTolvaneCallMeetingsCloudDenoiserEnabledStateEvent>(nullptr, *c.backEndState));
    }
    h.impressions->codes.clear();
    // Only a change of both privileges counts.
    h.privileges->publishEvent(
        std::make_shared<PrivilegesChangedEvent>(PrivilegeSet{Privilege::canUseCloudDenoiser}));
    MainRunLoop::runUntilIdle();
    EXPECT_FALSE(h.context->isDenoiserAvailableDueToMeetingSpaceOwner());
    h.privileges->publishEvent(std::make_shared<PrivilegesChangedEvent>(both));
    h.privileges->publishEvent(std::make_shared<PrivilegesChangedEvent>(both));
    MainRunLoop::runUntilIdle();
    EXPECT_EQ(h.context->isDenoiserAvailableDueToMeetingSpaceOwner(), c.expectAvailable);
    EXPECT_EQ(h.meeting->cloudDenoiser, c.expectTurnedOn ? std::vector<bool>{true} : std::vector<bool>{});
    if (c.expectTurnedOn) {
      h.publish(std::make_shared<BOJTolvaneCallMeetingsCloudDenoiserEnabledStateEvent>(nullptr, 2));
      h.publish(std::make_shared<BOJTolvaneCallMeetingsCloudDenoiserEnabledStateEvent>(nullptr, 2));
      EXPECT_EQ(h.impressions->codes, std::vector<int32_t>{8761});
    }
  }
}

// ---- Lifetime ----

TEST_F(CallContextTest, DestroyingTheContextEndsItsCallScope) {
  ContextHarness h;
  h.make();
  std::weak_ptr<CallContextImpl> weak = h.context;
  h.context.reset();
  MainRunLoop::runUntilIdle();
  EXPECT_TRUE(weak.expired());
  ASSERT_EQ(h.callIDManager->removed.size(), 1u);
  EXPECT_TRUE(h.callIDManager->removed[0]->isEqual(*h.callID));
}

TEST_F(CallContextTest, AReplacedContextDyingLateLeavesItsSuccessorsCallScope) {
  ContextHarness h;
  h.make();
  auto old = h.context;
  auto successor = CallContextImpl::create(h.deps);  // same call id
  old.reset();
  h.context.reset();
  MainRunLoop::runUntilIdle();
  EXPECT_TRUE(h.callIDManager->removed.empty());
  successor.reset();
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(h.callIDManager->removed.size(), 1u);
}

}  // namespace
