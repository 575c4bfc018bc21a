#include "orvandakit/Services/CallContextService/Implementation/CallContextServiceImpl.h"

#include <gtest/gtest.h>

#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKLogTestSupport.h"
#include "orvandakit/Services/AudioVideo/AudioManagerEvents.h"
#include "orvandakit/Services/CallContextService/CallContextEvents.h"
#include "orvandakit/Services/CallContextService/testing/CallContextFakes.h"
#include "orvandakit/Services/ImpressionService/ImpressionService.h"
#include "orvandakit/Services/InCall/CallID/CallIDManager.h"
#include "orvandakit/Services/InCall/InCallTestSupport.h"
#include "platform/dispatch/MainRunLoop.h"

namespace {

using call_context_testing::FakeCallContext;
using platform::dispatch::MainRunLoop;
using S = CallContextStatus;

class FakeAudioManager : public call_context_deps::AudioManager, public PSObject {
 public:
  int32_t callStatus() const override { return status; }
  void setCallStatus(int32_t value) override { status = value; }
  bool isIncomingAudioPlayoutMuted() const override { return playoutMuted; }
  int32_t status = 0;
  bool playoutMuted = false;
};

class FakeCallKitManager : public call_context_deps::CallKitManager, public PSObject {
 public:
  bool hasActiveCalls() const override { return activeCalls; }
  void reportOutgoingConference(const CallContextRef& context) override { reported.push_back(context); }
  bool activeCalls = false;
  std::vector<CallContextRef> reported;
};

class FakeCallIDManager : public CallIDManager {
 public:
  TUOCallIDRef makeCallID(const MeetingUUID& uuid, const ConferenceIdentifier& identifier) override {
    return TUOCallIDImpl::make(CallMetadata(uuid, identifier));
  }
  void removeCallScope(const TUOCallIDRef& callID) override { removed.push_back(callID); }
  std::vector<TUOCallIDRef> removed;
};

class FakePermissionManager : public call_context_deps::PermissionManager, public PSObject {
 public:
  int32_t permissionStatus(int32_t) const override { return 1; }
  void requestPermission(int32_t resource, bool) override { requested.push_back(resource); }
  void requestNotificationPermissionIfNeeded() override { ++notificationRequests; }
  std::vector<int32_t> requested;
  int notificationRequests = 0;
};

class RecordingSignposts : public call_context_deps::SignpostRecorder {
 public:
  explicit RecordingSignposts(std::vector<std::string>& log) : log_(log) {}
  void begin(const std::string& name, const std::string&) override { log_.push_back("begin " + name); }
  void end(const std::string& name, const std::string&) override { log_.push_back("end " + name); }

 private:
  std::vector<std::string>& log_;
};

class MobileDenoiser : public call_context_deps::AudioDenoiserManager {
 public:
  bool useMobileDenoiser() const override { return true; }
  bool initialMobileDenoiserState() const override { return true; }
  void setInitialCloudDenoiserState(std::optional<bool>) override {}
  std::optional<int32_t> denoiserStateImpression() const override { return std::nullopt; }
  std::optional<int32_t> mobileDenoiserImpression() const override { return impression; }
  std::optional<int32_t> impression;
};

class Impressions : public ImpressionReporter {
 public:
  void reportImpression(int32_t code) override { codes.push_back(code); }
  std::vector<int32_t> codes;
};

ConferenceIdentifier breakoutIdentifier() {
  ConferenceIdentifier::BreakoutRoom room{"room-code", BreakoutJoinLatencyMarkInfo(0, {}),
                                          *MeetingUUID::fromString("11111111-2222-4333-8444-555555555555"),
                                          std::nullopt, false, std::nullopt};
  return ConferenceIdentifier(std::move(room));
}

ConferenceIdentifier incomingRingIdentifier() {
  ConferenceIdentifier::IncomingRing ring;
  ring.isAudioCall = true;
  return ConferenceIdentifier(std::move(ring));
}

class CallContextServiceTest : public testing::Test {
 protected:
  void SetUp() override {
    MainRunLoop::markMainThread();
    CallContextServiceImplDeps deps;
    deps.accountID = EUKTumoAccountID::accountIDWithTumoID("user-1");
    deps.callIDManager = callIDManager;
    deps.audioManager = audioManager;
    deps.callKitManager = callKitManager;
    deps.permissionManager = permissionManager;
    deps.ongoingCallContext = [this] { return ongoing; };
    deps.callState = [this](const TUOCallIDRef& callID) -> std::shared_ptr<CallState> {
      return companionCall && callID->uuid() == companionCall->uuid() ? companionState : nullptr;
    };
    deps.audioDenoiserManager = [this](const TUOCallIDRef&) { return denoiser; };
    deps.impressionReporter = [this](const TUOCallIDRef&) { return impressions; };
    deps.mostRecentCallInfoService = [this] {
      ++mostRecentLookups;
      return std::make_shared<ongoing_call_deps::TUOMostRecentCallInfoService>();
    };
    deps.signposts = std::make_shared<RecordingSignposts>(makeLog);
    deps.makeContext = [this](const TUOCallIDRef& callID) {
      makeLog.push_back("make");
      auto context = std::make_shared<FakeCallContext>(deps_accountID(), callID);
      made.push_back(context);
      return context;
    };
    service = CallContextServiceImpl::create(std::move(deps));
  }
  void TearDown() override { MainRunLoop::runUntilIdle(); }

  EUKAccountIDRef deps_accountID() { return EUKTumoAccountID::accountIDWithTumoID("user-1"); }

  std::shared_ptr<FakeCallContext> make(ConferenceIdentifier identifier = in_call_test::meetingCodeIdentifier("abc")) {
    return std::static_pointer_cast<FakeCallContext>(service->makeCallContext(identifier));
  }
  std::shared_ptr<FakeCallContext> makeWithCallID(const TUOCallIDRef& callID) {
    return std::static_pointer_cast<FakeCallContext>(service->makeCallContext(callID));
  }
  // Publishes the left event of |context| as a real context does after its
  // meeting left.
  void publishLeft(const std::shared_ptr<FakeCallContext>& context) {
    context->setStatus(S::left);
    context->publishEvent(std::make_shared<CallLeftEvent>(std::make_shared<const CallLeftInfo>(
        context->conferenceIdentifier(), 27, true, std::nullopt, false, 1.0, 1)));
    MainRunLoop::runUntilIdle();
  }

  std::shared_ptr<FakeCallIDManager> callIDManager = std::make_shared<FakeCallIDManager>();
  std::shared_ptr<FakeAudioManager> audioManager = std::make_shared<FakeAudioManager>();
  std::shared_ptr<FakeCallKitManager> callKitManager = std::make_shared<FakeCallKitManager>();
  std::shared_ptr<FakePermissionManager> permissionManager = std::make_shared<FakePermissionManager>();
  CallContextRef ongoing;
  TUOCallIDRef companionCall;
  std::shared_ptr<CallState> companionState;
  std::vector<std::shared_ptr<FakeCallContext>> made;
  std::shared_ptr<MobileDenoiser> denoiser = std::make_shared<MobileDenoiser>();
  std::shared_ptr<Impressions> impressions = std::make_shared<Impressions>();
  int mostRecentLookups = 0;
  std::vector<std::string> makeLog;
  std::shared_ptr<CallContextServiceImpl> service;
};

// ---- Join arbitration ----

struct ArbitrationCase {
  const char* name;
  std::optional<S> ongoingStatus;  // none: no ongoing call
  bool systemCallActive;
  bool breakout;
  bool alreadyQueued;
  bool expectJoinedNow;
  std::vector<uint64_t> expectOngoingLeaves;
  bool expectQueued;
  std::vector<uint64_t> expectOldQueuedLeaves;
};

TEST_F(CallContextServiceTest, JoinArbitratesWithTheOngoingCall) {
  const ArbitrationCase cases[] = {
      {"no ongoing call", std::nullopt, false, false, false, true, {}, false, {}},
      {"ongoing only in the lobby", S::lobby, true, false, false, true, {}, false, {}},
      {"ongoing only hidden", S::hidden, false, false, false, true, {}, false, {}},
      {"ongoing joining, no system call", S::joining, false, false, false, true, {37}, false, {}},
      {"ongoing joined, no system call", S::joined, false, false, false, true, {37}, false, {}},
      {"breakout room", S::joined, false, true, false, true, {36}, false, {}},
      {"system call active: queued", S::joined, true, false, false, false, {37}, true, {}},
      {"breakout queued", S::joined, true, true, false, false, {36}, true, {}},
      {"third call replaces the queued one", S::joined, true, false, true, false, {37, 37}, true, {37}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    auto ongoingContext = make();
    if (c.ongoingStatus) {
      ongoingContext->setStatus(*c.ongoingStatus);
      ongoing = ongoingContext;
    }
    callKitManager->activeCalls = c.systemCallActive;
    std::shared_ptr<FakeCallContext> oldQueued;
    if (c.alreadyQueued) {
      oldQueued = make();
      service->join(oldQueued->callID());
      ongoingContext->setStatus(*c.ongoingStatus);  // the fake's leave() moved it on
    }
    auto context = c.breakout ? make(breakoutIdentifier()) : make();
    service->join(context->callID());

    EXPECT_EQ(context->joinCount, c.expectJoinedNow ? 1 : 0);
    EXPECT_EQ(ongoingContext->leaveReasons, c.expectOngoingLeaves);
    EXPECT_EQ(service->queuedCallContext() == context, c.expectQueued);
    EXPECT_EQ(context->wasQueued(), c.expectQueued);
    if (oldQueued) {
      EXPECT_EQ(oldQueued->leaveReasons, c.expectOldQueuedLeaves);
    }
    ongoing.reset();
  }
}

TEST_F(CallContextServiceTest, QueuedCallJoinsWhenTheSystemCallEnds) {
  auto first = make();
  first->setStatus(S::joined);
  ongoing = first;
  callKitManager->activeCalls = true;
  auto queued = make();
  service->join(queued->callID());

  // Still another system call: it stays queued.
  callKitManager->publishEvent(std::make_shared<call_context_deps::CallEndedEvent>());
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(queued->joinCount, 0);
  EXPECT_EQ(service->queuedCallContext(), queued);

  callKitManager->activeCalls = false;
  callKitManager->publishEvent(std::make_shared<call_context_deps::CallEndedEvent>());
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(queued->joinCount, 1);
  EXPECT_EQ(service->queuedCallContext(), nullptr);
}

TEST_F(CallContextServiceTest, KeptAliveForBreakoutRoomJoinsTheQueuedCallDespiteActiveSystemCalls) {
  auto first = make();
  first->setStatus(S::joined);
  ongoing = first;
  callKitManager->activeCalls = true;
  auto queued = make(breakoutIdentifier());
  service->join(queued->callID());
  callKitManager->publishEvent(std::make_shared<call_context_deps::CallKeptAliveForBreakoutRoomEvent>());
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(queued->joinCount, 1);
  EXPECT_EQ(service->queuedCallContext(), nullptr);
}

TEST_F(CallContextServiceTest, AudioInterruptionEndsQueuedAndLiveCallsButNotLeavingOnes) {
  auto joined = make();
  joined->setStatus(S::joined);
  auto leaving = make();
  leaving->setStatus(S::leaving);
  ongoing = joined;
  callKitManager->activeCalls = true;
  auto queued = make();
  service->join(queued->callID());
  joined->leaveReasons.clear();
  joined->setStatus(S::joined);

  audioManager->publishEvent(std::make_shared<AudioSessionInterruptionShouldEndCallsEvent>());
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(joined->leaveReasons, std::vector<uint64_t>{27});
  EXPECT_TRUE(leaving->leaveReasons.empty());
  EXPECT_EQ(queued->leaveReasons, std::vector<uint64_t>{27});
  EXPECT_EQ(service->queuedCallContext(), nullptr);
}

TEST_F(CallContextServiceTest, JoiningTheOngoingCallItselfOnlyLogs) {
  auto context = make();
  context->setStatus(S::joined);
  ongoing = context;
  in_call_test::LogCapture logs;
  service->join(context->callID());
  EXPECT_TRUE(context->leaveReasons.empty());
  EXPECT_EQ(context->joinCount, 0);
  bool logged = false;
  for (const auto& line : logs.lines()) logged |= line.text.find("already ongoing") != std::string::npos;
  EXPECT_TRUE(logged);
}

// ---- Audio ----

TEST_F(CallContextServiceTest, AudioStateFollowsTheOngoingCallAndPlayoutMuting) {
  struct Case {
    const char* name;
    bool hasOngoing;
    bool ongoingIsThis;
    bool playoutMuted;
    bool companion;
    AudioState expected;
  } cases[] = {
      {"no ongoing call", false, false, false, false, AudioState::sendAndReceive},
      {"no ongoing call, playout muted", false, false, true, false, AudioState::sendOnly},
      {"this is the ongoing call", true, true, false, false, AudioState::sendAndReceive},
      {"another call is ongoing", true, false, false, false, AudioState::disabled},
      {"companion, even when ongoing", true, true, false, true, AudioState::disabled},
  };
  auto other = make();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto context = make();
    ongoing = c.hasOngoing ? (c.ongoingIsThis ? CallContextRef(context) : CallContextRef(other)) : nullptr;
    audioManager->playoutMuted = c.playoutMuted;
    companionCall.reset();
    if (c.companion) {
      companionCall = context->callID();
      auto state = std::make_shared<CallStateImpl>(CallStateImplDeps{
          context->accountID(), context->callID(), [] { return nullptr; }, [] { return nullptr; }});
      state->setParticipationMode(ParticipationMode::companion);
      companionState = state;
    }
    EXPECT_EQ(service->audioStateForCallContext(*context), c.expected);
  }
}

TEST_F(CallContextServiceTest, PlayoutMutingMakesEveryContextUpdateItsAudio) {
  auto a = make();
  auto b = make();
  audioManager->publishEvent(std::make_shared<IncomingAudioPlayoutMutedStateChanged>(true));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(a->updateAudioStateCount, 1);
  EXPECT_EQ(b->updateAudioStateCount, 1);
}

TEST_F(CallContextServiceTest, CallStatusMirrorsStatusesUnlessAnotherCallHoldsTheAudio) {
  struct Case {
    const char* name;
    int32_t before;
    enum { kNone, kThis, kOther } ongoingIs;
    S status;
    int32_t expected;
  } cases[] = {
      {"creating", 0, Case::kNone, S::creating, 1},
      {"joining", 0, Case::kNone, S::joining, 1},
      {"joined", 1, Case::kNone, S::joined, 2},
      {"leaving", 2, Case::kNone, S::leaving, 3},
      {"left", 3, Case::kNone, S::left, 0},
      {"lobby", 0, Case::kNone, S::lobby, 0},
      {"joiningHidden", 0, Case::kNone, S::joiningHidden, 0},
      {"other call joined: pre-join of this one keeps 2", 2, Case::kOther, S::joiningHidden, 2},
      {"other call joined: this one joining keeps 2", 2, Case::kOther, S::joining, 2},
      {"other call not yet joined: updated", 1, Case::kOther, S::joined, 2},
      {"the ongoing call itself leaving", 2, Case::kThis, S::leaving, 3},
      {"the ongoing call itself left", 2, Case::kThis, S::left, 0},
  };
  auto other = make();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto context = make();
    ongoing = c.ongoingIs == Case::kNone ? nullptr
              : c.ongoingIs == Case::kThis ? CallContextRef(context)
                                           : CallContextRef(other);
    audioManager->status = c.before;
    service->callContextDidChangeStatus(*context, c.status);
    EXPECT_EQ(audioManager->status, c.expected);
  }
}

// ---- Making and releasing ----

TEST_F(CallContextServiceTest, MakingRegistersAnnouncesAndAsksForPermissions) {
  std::vector<CallContextRef> created;
  std::vector<TUOCallIDRef> released;
  auto token = std::make_shared<int>();
  service->callContextCreatedEvent().subscribe(token, [&](const CallContextRef& c) { created.push_back(c); });
  service->callContextReleasedEvent().subscribe(token, [&](const TUOCallIDRef& id) { released.push_back(id); });

  auto context = make();
  EXPECT_EQ(created, std::vector<CallContextRef>{context});
  EXPECT_EQ(context->delegate().get(), static_cast<CallContextDelegate*>(service.get()));
  EXPECT_EQ(service->callContext(context->callID()), context);
  EXPECT_EQ(callKitManager->reported, std::vector<CallContextRef>{context});
  EXPECT_EQ(permissionManager->requested, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(permissionManager->notificationRequests, 1);

  publishLeft(context);
  EXPECT_EQ(service->callContext(context->callID()), nullptr);
  ASSERT_EQ(released.size(), 1u);
  EXPECT_TRUE(released[0]->isEqual(*context->callID()));
}

TEST_F(CallContextServiceTest, IncomingRingAsksNothingAndReportsNothing) {
  make(incomingRingIdentifier());
  EXPECT_TRUE(permissionManager->requested.empty());
  EXPECT_EQ(permissionManager->notificationRequests, 0);
  EXPECT_TRUE(callKitManager->reported.empty());
}

TEST_F(CallContextServiceTest, ContextUnderALiveUUIDEndsTheOldOneFirstAndOnlyTheSenderIsReleased) {
  auto callID = in_call_test::makeCallID(in_call_test::meetingCodeIdentifier("abc"));
  auto old = makeWithCallID(callID);
  old->setStatus(S::joined);
  std::vector<TUOCallIDRef> released;
  auto token = std::make_shared<int>();
  service->callContextReleasedEvent().subscribe(token, [&](const TUOCallIDRef& id) { released.push_back(id); });

  auto replacement = makeWithCallID(callID);
  EXPECT_EQ(old->leaveReasons, std::vector<uint64_t>{27});
  EXPECT_EQ(released.size(), 1u);
  EXPECT_EQ(callIDManager->removed.size(), 1u);
  EXPECT_EQ(service->callContext(callID), replacement);

  // The old call's late left event must not release its successor.
  publishLeft(old);
  EXPECT_EQ(service->callContext(callID), replacement);
  EXPECT_EQ(released.size(), 1u);
}

TEST_F(CallContextServiceTest, RequestsForUnknownCallsOnlyLogAndTheDeviceCompletionRunsOnce) {
  auto unknown = in_call_test::makeCallID(in_call_test::meetingCodeIdentifier("zzz"));
  in_call_test::LogCapture logs;
  service->join(unknown);
  service->joinGreenroom(unknown);
  service->leaveCall(unknown, 27);
  int completions = 0;
  service->createMeetingDevice(unknown, [&] { ++completions; });
  EXPECT_EQ(completions, 1);
  int notFound = 0;
  for (const auto& line : logs.lines()) {
    if (line.text.find("Could not find CallContext with") != std::string::npos) {
      ++notFound;
      EXPECT_EQ(line.level, 3u);
    }
  }
  EXPECT_EQ(notFound, 4);

  auto known = make();
  service->createMeetingDevice(known->callID(), [&] { ++completions; });
  EXPECT_EQ(known->createMeetingDeviceCount, 1);
  EXPECT_EQ(completions, 2);
}

TEST_F(CallContextServiceTest, CallIdentifiersAreLoggedAsClassifiedUserData) {
  auto recorder = std::make_shared<RecordingSyncLogger>();
  EUKLogMultiplexer::sharedInstance()->addSyncLogger(recorder);
  auto context = make(in_call_test::meetingCodeIdentifier("secret-code"));
  service->join(context->callID());
  EUKLogMultiplexer::sharedInstance()->removeSyncLogger(recorder);

  int checked = 0;
  for (const auto& message : recorder->messages()) {
    const std::string text = message->formattedString().value_or("");
    const bool namesCall = text.find("secret-code") != std::string::npos ||
                           text.find(context->callID()->uuid().toString()) != std::string::npos;
    if (!namesCall) continue;
    ++checked;
    ASSERT_TRUE(message->safeParameters().has_value()) << text;
    bool classified = false;
    for (const auto& [index, parameter] : *message->safeParameters()) {
      classified |= parameter->type() == EUKSafeParameterTypeServerKnownUserData;
    }
    EXPECT_TRUE(classified) << text;
  }
  EXPECT_GE(checked, 2);
}

}  // namespace

namespace {

TEST_F(CallContextServiceTest, MakingAContextIsOneSignpostIntervalAndKeepsTheMostRecentCallInfo) {
  make();
  make();
  EXPECT_EQ(makeLog, (std::vector<std::string>{"begin Initializing CallContext", "make", "end Initializing CallContext",
                                               "begin Initializing CallContext", "make",
                                               "end Initializing CallContext"}));
  EXPECT_EQ(mostRecentLookups, 1);
  EXPECT_NE(service->mostRecentCallInfoManager(), nullptr);
}

TEST_F(CallContextServiceTest, TheMobileDenoiserImpressionIsReportedWhenTheManagerHasOne) {
  make();
  EXPECT_TRUE(impressions->codes.empty());
  denoiser->impression = 8981;
  make();
  EXPECT_EQ(impressions->codes, std::vector<int32_t>{8981});
}

}  // namespace
