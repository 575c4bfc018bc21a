#include <gtest/gtest.h>

#include <limits>
#include <map>

#include "accounts/core/Accounts/OIVAccount.h"
#include "orvandakit/Services/CallContextService/testing/CallContextFakes.h"
#include "orvandakit/Services/ImpressionService/ImpressionService.h"
#include "orvandakit/Services/InCall/InCallTestSupport.h"
#include "orvandakit/Services/UserExperimentsService/TUOFakeAccountsService.h"
#include "orvandakit/UI/OngoingCallMonitor/MeetingSpaceUtil.h"
#include "orvandakit/UI/OngoingCallMonitor/OngoingCallMonitorImpl.h"
#include "platform/dispatch/MainRunLoop.h"
#include "qem/Services/Navigation/QEMNavigationServices.h"

namespace {

using call_context_testing::FakeCallContext;
using platform::dispatch::MainRunLoop;
using CI = ConferenceIdentifier;
using S = OngoingCallState;

class FakeCallState : public CallState, public PSObject {
 public:
  std::optional<std::string> meetingCode() const override { return code; }
  CallContextStatus status() const override { return CallContextStatus::initial; }
  void setStatus(CallContextStatus) override {}
  std::shared_ptr<const CallLeftInfo> callLeftInfo() const override { return nullptr; }
  void setCallLeftInfo(std::shared_ptr<const CallLeftInfo>) override {}
  bool shouldStartInOnTheGoMode() const override { return false; }
  void setShouldStartInOnTheGoMode(bool) override {}
  ParticipationMode participationMode() const override { return ParticipationMode::fullCall; }
  void setParticipationMode(ParticipationMode) override {}
  std::optional<std::string> code;
};

class FakeSpaceMonitor : public MeetingSpaceMonitor, public PSObject {
 public:
  std::optional<MeetingSpace> meetingSpace() const override { return space; }
  std::optional<MeetingSpace> space;
};

class FakeTitle : public ongoing_call_deps::CallTitleDataSource {
 public:
  explicit FakeTitle(std::string title) : title(std::move(title)) {}
  std::string currentTitle() const override { return title; }
  std::string title;
};

// Knows links of the form "https://meet.example/<code>".
class FakeLinkParser : public ongoing_call_deps::LinkParser {
 public:
  std::optional<ongoing_call_deps::LinkParseResult> parse(const std::string& url) const override {
    const std::string prefix = "https://meet.example/";
    if (url.rfind(prefix, 0) != 0) return std::nullopt;
    return ongoing_call_deps::LinkParseResult{ongoing_call_deps::LinkParseResult::LinkType::vosk, url.substr(prefix.size())};
  }
};

class RecordingReporter : public ImpressionReporter {
 public:
  void reportImpression(int32_t impression) override { impressions.push_back(impression); }
  std::vector<int32_t> impressions;
};

// The services of each call, by call context.
class FakeServices : public OngoingCallServices {
 public:
  std::shared_ptr<CallState> callState(const CallContext& c) override { return callStateOf(c); }
  std::shared_ptr<MeetingSpaceMonitor> meetingSpaceMonitor(const CallContext& c) override { return spaces[&c]; }
  std::shared_ptr<ongoing_call_deps::CallTitleDataSource> callTitleDataSource(const CallContext& c) override {
    return titles[&c];
  }
  std::shared_ptr<ImpressionReporter> impressionReporter(const CallContext&) override { return reporter; }
  std::shared_ptr<ongoing_call_deps::LinkParser> linkParser() override { return parser; }

  std::shared_ptr<FakeCallState> callStateOf(const CallContext& c) {
    auto& state = states[&c];
    if (!state) state = std::make_shared<FakeCallState>();
    return state;
  }

  std::map<const CallContext*, std::shared_ptr<FakeCallState>> states;
  std::map<const CallContext*, std::shared_ptr<FakeSpaceMonitor>> spaces;
  std::map<const CallContext*, std::shared_ptr<FakeTitle>> titles;
  std::shared_ptr<RecordingReporter> reporter = std::make_shared<RecordingReporter>();
  std::shared_ptr<FakeLinkParser> parser = std::make_shared<FakeLinkParser>();
};

class FakeScreen : public VideoCallViewController {
 public:
  void callDidLeave(const std::shared_ptr<const CallLeftEvent>&) override { ++callLeftCount; }
  void willPresentAgain() override { ++willPresentAgainCount; }
  int callLeftCount = 0;
  int willPresentAgainCount = 0;
};

class FakeNavigation : public OIVNavigationService {
 public:
  bool navigateToViewController(const platform::ui::ViewController::Ptr& c) override {
    return navigateToViewController(c, OIVNavigationOptions::defaultOptions());
  }
  bool navigateToViewController(const platform::ui::ViewController::Ptr& c, OIVNavigationOptions::Ptr o) override {
    requests.push_back({c, o});
    return true;
  }
  platform::ui::ViewController::Ptr closeTopViewController() override { return nullptr; }
  platform::ui::ViewController::Ptr closeTopViewController(OIVNavigationOptions::Ptr) override { return nullptr; }
  void popToRootViewController() override {}
  void popToRootViewController(OIVNavigationOptions::Ptr) override {}
  void resetWithRootViewController(const platform::ui::ViewController::Ptr&) override {}
  std::vector<std::pair<platform::ui::ViewController::Ptr, OIVNavigationOptions::Ptr>> requests;
};

class FakeLogTransformer : public ongoing_call_deps::QEMVandleBramwispLogTransformerService {
 public:
  void addGuestMetricExtensionWriter(
      const std::shared_ptr<ongoing_call_deps::QemGuestMetricExtensionWriter>& writer) override {
    writers.push_back(writer);
  }
  void removeGuestMetricExtensionWriter(const ongoing_call_deps::QemGuestMetricExtensionWriter* writer) override {
    removed.push_back(writer);
  }
  std::vector<std::weak_ptr<ongoing_call_deps::QemGuestMetricExtensionWriter>> writers;
  std::vector<const void*> removed;
};

CI meetingCode(std::string code) { return in_call_test::meetingCodeIdentifier(std::move(code)); }

CI incomingRing(std::string conversationID) {
  CI::IncomingRing ring;
  ring.conversationID = std::move(conversationID);
  return CI(std::move(ring));
}

class OngoingCallMonitorTest : public testing::Test {
 protected:
  void SetUp() override {
    MainRunLoop::markMainThread();
    monitor = OngoingCallMonitorImpl::create(accounts, navigation, transformer, services);
    stateToken = reactive::sink<OngoingCallState>(*monitor->ongoingCallState(),
                                                  [this](const OngoingCallState& s) { states.push_back(s); });
    monitor->ongoingCallDidChange().subscribe(listener, [this](const CallContextRef& c) { ongoingChanges.push_back(c); });
    monitor->greenroomCallDidChange().subscribe(listener,
                                                [this](const CallContextRef& c) { greenroomChanges.push_back(c); });
  }
  void TearDown() override { MainRunLoop::runUntilIdle(); }

  std::shared_ptr<FakeCallContext> makeCall(CI identifier, const char* uuid,
                                            CallContextStatus status = CallContextStatus::joined,
                                            EUKAccountIDRef account = nullptr) {
    auto call = std::make_shared<FakeCallContext>(account ? account : accountA,
                                                  in_call_test::makeCallID(std::move(identifier), uuid));
    call->setStatus(status);
    return call;
  }
  void leave(const std::shared_ptr<FakeCallContext>& call) {
    call->publishEvent(std::make_shared<const CallLeftEvent>(nullptr));
    MainRunLoop::runUntilIdle();
  }
  void changeStatus(const std::shared_ptr<FakeCallContext>& call, CallContextStatus status) {
    call->setStatus(status);
    services->callStateOf(*call)->publishEvent(std::make_shared<const CallStatusChangedEvent>(status));
    MainRunLoop::runUntilIdle();
  }

  const EUKAccountIDRef accountA = EUKTumoAccountID::accountIDWithTumoID("account-a");
  const EUKAccountIDRef accountB = EUKTumoAccountID::accountIDWithTumoID("account-b");
  std::shared_ptr<tuo_test::FakeAccountsService> accounts = std::make_shared<tuo_test::FakeAccountsService>();
  std::shared_ptr<FakeNavigation> navigation = std::make_shared<FakeNavigation>();
  std::shared_ptr<FakeLogTransformer> transformer = std::make_shared<FakeLogTransformer>();
  std::shared_ptr<FakeServices> services = std::make_shared<FakeServices>();
  std::shared_ptr<OngoingCallMonitorImpl> monitor;
  std::shared_ptr<reactive::AnyCancellable> stateToken;
  std::shared_ptr<int> listener = std::make_shared<int>(0);
  std::vector<OngoingCallState> states;
  std::vector<CallContextRef> ongoingChanges;
  std::vector<CallContextRef> greenroomChanges;
};

const char* kUUID1 = "6F9619FF-8B86-D011-B42D-00C04FC964F1";
const char* kUUID2 = "6F9619FF-8B86-D011-B42D-00C04FC964F2";
const char* kUUID3 = "6F9619FF-8B86-D011-B42D-00C04FC964F3";

TEST(OngoingCallStateTest, CasesAndTexts) {
  EXPECT_EQ(OngoingCallStateDescription(S::noCall), "No Call");
  EXPECT_EQ(OngoingCallStateDescription(S::greenroom), "Greenroom");
  EXPECT_EQ(OngoingCallStateDescription(S::inCall), "In Call");
  EXPECT_EQ(OngoingCallStateDescription(S::greenroomWhileInCall), "Greenroom while In Call");
  EXPECT_EQ(OngoingCallStateFromRaw(3), S::greenroomWhileInCall);
  EXPECT_FALSE(OngoingCallStateFromRaw(4));
  EXPECT_FALSE(OngoingCallStateFromRaw(-1));
}

TEST(OngoingCallMetricTest, NumberOfCallsSaturatesAtThe32BitLimit) {
  const int64_t max32 = std::numeric_limits<int32_t>::max();
  const std::pair<int64_t, int32_t> cases[] = {
      {0, 0}, {1, 1}, {max32, static_cast<int32_t>(max32)}, {max32 + 1, static_cast<int32_t>(max32)},
      {std::numeric_limits<int64_t>::max(), static_cast<int32_t>(max32)}};
  for (const auto& [count, written] : cases) EXPECT_EQ(OngoingCallMetricNumberOfCalls(count), written) << count;
}

TEST_F(OngoingCallMonitorTest, OngoingCallChangesAreAnnouncedOnceAndCounted) {
  auto callA = makeCall(meetingCode("aaa"), kUUID1);
  auto screenA = std::make_shared<FakeScreen>();
  monitor->videoCallWillStart(callA, screenA);
  EXPECT_EQ(monitor->ongoingCallContext(), callA);
  EXPECT_EQ(ongoingChanges, std::vector<CallContextRef>{callA});
  EXPECT_EQ(monitor->numberOfCalls(), 1);

  // The same call id again (a new screen) is no new call.
  auto secondScreenA = std::make_shared<FakeScreen>();
  monitor->videoCallWillStart(callA, secondScreenA);
  EXPECT_EQ(ongoingChanges.size(), 1u);
  EXPECT_EQ(monitor->numberOfCalls(), 1);
  EXPECT_EQ(monitor->ongoingCallViewController(), secondScreenA);

  auto callB = makeCall(meetingCode("bbb"), kUUID2);
  auto screenB = std::make_shared<FakeScreen>();
  monitor->videoCallWillStart(callB, screenB);
  EXPECT_EQ(ongoingChanges, (std::vector<CallContextRef>{callA, callB}));
  EXPECT_EQ(monitor->numberOfCalls(), 2);

  // The earlier call's end no longer concerns the monitor.
  leave(callA);
  EXPECT_EQ(monitor->ongoingCallContext(), callB);
  EXPECT_EQ(screenA->callLeftCount + secondScreenA->callLeftCount, 0);

  leave(callB);
  EXPECT_EQ(screenB->callLeftCount, 1);
  EXPECT_FALSE(monitor->ongoingCallContext());
  EXPECT_EQ(ongoingChanges, (std::vector<CallContextRef>{callA, callB, nullptr}));
  EXPECT_EQ(states, (std::vector<S>{S::noCall, S::inCall, S::noCall}));

  ongoing_call_deps::QemMetricExtension extension;
  monitor->writeToQemMetricExtension(extension);
  EXPECT_EQ(extension.voskApp.isCurrentlyInACall, false);
  EXPECT_EQ(extension.voskApp.numberOfCalls, 2);
}

TEST_F(OngoingCallMonitorTest, CombinedStateFollowsGreenroomAndOngoingCall) {
  auto ongoing = makeCall(meetingCode("aaa"), kUUID1);
  auto greenroom = makeCall(meetingCode("bbb"), kUUID2, CallContextStatus::lobby);

  monitor->setGreenroomCallContext(greenroom);
  monitor->videoCallWillStart(ongoing, std::make_shared<FakeScreen>());
  // Assigning the same green-room call again is announced, the state is not
  // repeated.
  monitor->setGreenroomCallContext(greenroom);
  EXPECT_EQ(greenroomChanges, (std::vector<CallContextRef>{greenroom, greenroom}));
  EXPECT_EQ(states, (std::vector<S>{S::noCall, S::greenroom, S::greenroomWhileInCall}));

  // The green-room call joins: it replaces the ongoing call and leaves the
  // green room.
  greenroom->setStatus(CallContextStatus::joined);
  monitor->videoCallWillStart(greenroom, std::make_shared<FakeScreen>());
  EXPECT_EQ(monitor->ongoingCallContext(), greenroom);
  EXPECT_FALSE(monitor->greenroomCallContext());
  EXPECT_EQ(greenroomChanges.back(), nullptr);
  EXPECT_EQ(states.back(), S::inCall);

  monitor->setGreenroomCallContext(nullptr);
  leave(greenroom);
  EXPECT_EQ(states, (std::vector<S>{S::noCall, S::greenroom, S::greenroomWhileInCall, S::inCall, S::noCall}));

  // A subscriber that comes later starts from the current state.
  std::vector<S> late;
  auto token = reactive::sink<S>(*monitor->ongoingCallState(), [&](const S& s) { late.push_back(s); });
  EXPECT_EQ(late, std::vector<S>{S::noCall});
}

TEST_F(OngoingCallMonitorTest, CallBecomesOngoingOnlyWhenItJoins) {
  auto joining = makeCall(meetingCode("aaa"), kUUID1, CallContextStatus::joining);
  auto screen = std::make_shared<FakeScreen>();
  monitor->setGreenroomCallContext(joining);
  monitor->videoCallWillStart(joining, screen);
  EXPECT_FALSE(monitor->ongoingCallContext());

  changeStatus(joining, CallContextStatus::joined);
  EXPECT_EQ(monitor->ongoingCallContext(), joining);
  EXPECT_EQ(monitor->ongoingCallViewController(), screen);
  EXPECT_FALSE(monitor->greenroomCallContext());
  EXPECT_EQ(states.back(), S::inCall);

  // A call that fails before joining only leaves the green room.
  auto failing = makeCall(meetingCode("bbb"), kUUID2, CallContextStatus::lobby);
  auto failingScreen = std::make_shared<FakeScreen>();
  monitor->setGreenroomCallContext(failing);
  monitor->videoCallWillStart(failing, failingScreen);
  changeStatus(failing, CallContextStatus::left);
  EXPECT_EQ(monitor->ongoingCallContext(), joining);
  EXPECT_FALSE(monitor->greenroomCallContext());

  // Once the screen is gone its call's events only refresh the state.
  auto orphan = makeCall(meetingCode("ddd"), "6F9619FF-8B86-D011-B42D-00C04FC964F4", CallContextStatus::lobby);
  monitor->videoCallWillStart(orphan, std::make_shared<FakeScreen>());
  changeStatus(orphan, CallContextStatus::joined);
  EXPECT_EQ(monitor->ongoingCallContext(), joining);

  // A call already leaving changes nothing.
  auto leaving = makeCall(meetingCode("ccc"), kUUID3, CallContextStatus::leaving);
  monitor->videoCallWillStart(leaving, std::make_shared<FakeScreen>());
  EXPECT_EQ(monitor->ongoingCallContext(), joining);
  EXPECT_EQ(monitor->numberOfCalls(), 1);
}

TEST_F(OngoingCallMonitorTest, IsOngoingCallComparesAccountsAndMeetingCodes) {
  struct Case {
    const char* name;
    CI ongoingIdentifier;
    std::optional<std::string> callStateCode;
    std::optional<std::string> spaceURL;
    std::optional<std::string> title;
    CI asked;
    bool otherAccount;
    bool expected;
  };
  const Case cases[] = {
      {"dashes and case", meetingCode("x"), "abcdefghij", {}, {}, meetingCode("ABC-DEFG-HIJ"), false, true},
      {"spaces", meetingCode("x"), "abc defg hij", {}, {}, meetingCode("ABCDEFGHIJ"), false, true},
      {"other code", meetingCode("x"), "abcdefghij", {}, {}, meetingCode("abc-defg-hik"), false, false},
      {"other account", meetingCode("x"), "abcdefghij", {}, {}, meetingCode("abc-defg-hij"), true, false},
      {"code of the space's link", meetingCode("x"), {}, "https://meet.example/abc-defg-hij", {},
       meetingCode("abcdefghij"), false, true},
      {"a link of another kind", meetingCode("x"), {}, "https://elsewhere.example/abc-defg-hij", {},
       meetingCode("abcdefghij"), false, false},
      // A title is free text: even one spelling the code names no meeting.
      {"title only", meetingCode("x"), {}, {}, "abc-defg-hij", meetingCode("abc-defg-hij"), false, false},
      {"rings of one conversation", incomingRing("conv-1"), {}, {}, {}, incomingRing("conv-1"), false, true},
      {"rings of two conversations", incomingRing("conv-1"), {}, {}, {}, incomingRing("conv-2"), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto call = makeCall(c.ongoingIdentifier, kUUID1);
    services->callStateOf(*call)->code = c.callStateCode;
    if (c.spaceURL) {
      auto message = std::make_shared<zintra::rtc::meetings::v1::MeetingSpace>();
      message->set_meeting_url(*c.spaceURL);
      services->spaces[call.get()] = std::make_shared<FakeSpaceMonitor>();
      services->spaces[call.get()]->space = MeetingSpace(message);
    }
    if (c.title) services->titles[call.get()] = std::make_shared<FakeTitle>(*c.title);
    EXPECT_FALSE(monitor->isOngoingCall(c.asked, accountA)) << "nothing ongoing yet";

    monitor->videoCallWillStart(call, std::make_shared<FakeScreen>());
    EXPECT_EQ(monitor->isOngoingCall(c.asked, c.otherAccount ? accountB : accountA), c.expected);
    if (c.title) {
      EXPECT_EQ(MeetingSpaceUtil::meetingCode(*call, *services), c.title);
    }
    leave(call);
  }
}

TEST_F(OngoingCallMonitorTest, AccountRemovalOrDeactivationLeavesTheOngoingCall) {
  struct Case {
    const char* name;
    OIVAccountListUpdateType type;
    bool ownAccount;
    CallContextStatus status;
    bool leaves;
  };
  const Case cases[] = {
      {"deactivated", OIVAccountListUpdateTypeAccountsDeactivated, true, CallContextStatus::joined, true},
      {"removed", OIVAccountListUpdateTypeAccountsRemoved, true, CallContextStatus::joined, true},
      {"other account", OIVAccountListUpdateTypeAccountsDeactivated, false, CallContextStatus::joined, false},
      {"already leaving", OIVAccountListUpdateTypeAccountsDeactivated, true, CallContextStatus::leaving, false},
      {"activated", OIVAccountListUpdateTypeAccountsActivated, true, CallContextStatus::joined, false},
      {"added", OIVAccountListUpdateTypeAccountsAdded, true, CallContextStatus::joined, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto call = makeCall(meetingCode("aaa"), kUUID1);
    monitor->videoCallWillStart(call, std::make_shared<FakeScreen>());
    call->setStatus(c.status);

    auto account = OIVAccount::create(c.ownAccount ? accountA : accountB, std::string("name"));
    accounts->send(OIVAccountListUpdatedEvent::create(c.type, {account}));
    MainRunLoop::runUntilIdle();
    EXPECT_EQ(call->leaveReasons, c.leaves ? std::vector<uint64_t>{27} : std::vector<uint64_t>{});
    leave(call);
  }
  // A message that is no account-list event is ignored.
  monitor->onAccountListUpdatedWithEvent(PHSMessage(std::string("noise")));
}

TEST_F(OngoingCallMonitorTest, PresentingBringsTheOngoingScreenBack) {
  in_call_test::LogCapture logs;
  bool completed = false;
  monitor->presentCallViewController([&] { completed = true; });
  EXPECT_TRUE(navigation->requests.empty());
  EXPECT_EQ(logs.lines().front(), (in_call_test::LoggedLine{EUKLogLevelFault, "callViewController is nil"}));

  auto call = makeCall(meetingCode("aaa"), kUUID1);
  auto screen = std::make_shared<FakeScreen>();
  monitor->videoCallWillStart(call, screen);
  monitor->presentCallViewController([&] { completed = true; });
  ASSERT_EQ(navigation->requests.size(), 1u);
  EXPECT_EQ(navigation->requests[0].first, screen);
  EXPECT_TRUE(navigation->requests[0].second->isModal());
  ASSERT_TRUE(navigation->requests[0].second->completionBlock());
  navigation->requests[0].second->completionBlock()();
  EXPECT_TRUE(completed);
  EXPECT_EQ(screen->willPresentAgainCount, 1);
  EXPECT_EQ(services->reporter->impressions, std::vector<int32_t>{6425});

  // Already on screen: nothing is presented again.
  auto presenter = std::make_shared<platform::ui::ViewController>();
  presenter->present(screen, false);
  monitor->presentCallViewController();
  EXPECT_EQ(navigation->requests.size(), 1u);
  EXPECT_EQ(screen->willPresentAgainCount, 1);
}

TEST_F(OngoingCallMonitorTest, RegistersAsMetricWriterForItsLifetime) {
  ASSERT_EQ(transformer->writers.size(), 1u);
  EXPECT_EQ(transformer->writers[0].lock().get(),
            static_cast<ongoing_call_deps::QemGuestMetricExtensionWriter*>(monitor.get()));
  auto call = makeCall(meetingCode("aaa"), kUUID1);
  monitor->videoCallWillStart(call, std::make_shared<FakeScreen>());
  ongoing_call_deps::QemMetricExtension extension;
  monitor->writeToQemMetricExtension(extension);
  EXPECT_EQ(extension.voskApp.isCurrentlyInACall, true);
  EXPECT_EQ(extension.voskApp.numberOfCalls, 1);

  const void* writer = static_cast<ongoing_call_deps::QemGuestMetricExtensionWriter*>(monitor.get());
  stateToken.reset();
  monitor.reset();
  EXPECT_EQ(transformer->removed, std::vector<const void*>{writer});
}

}  // namespace
