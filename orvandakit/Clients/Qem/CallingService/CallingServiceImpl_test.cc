#include "orvandakit/Clients/Qem/CallingService/CallingServiceImpl.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "app/PubSub/PSObject.h"
#include "orvandakit/Clients/Qem/CallingService/CallingSources.h"
#include "orvandakit/Clients/Qem/CallingService/QEMCallingError.h"
#include "orvandakit/Services/CallContextService/testing/CallContextFakes.h"
#include "orvandakit/Services/InCall/InCallTestSupport.h"
#include "orvandakit/Services/UserPermissionService/UserPermissionService.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/MainRunLoop.h"

namespace {

using namespace std::chrono_literals;
using calling_service_deps::MediaPermission;
using call_context_testing::FakeCallContext;
using Source = ConferenceIdentifier::Source;

constexpr char kOngoingUUID[] = "6F9619FF-8B86-D011-B42D-00C04FC964FF";

class FakeOngoingCallMonitor : public OngoingCallMonitor {
 public:
  CallContextRef ongoingCallContext() const override { return ongoing; }
  CallContextRef greenroomCallContext() const override { return nullptr; }
  VideoCallViewControllerRef ongoingCallViewController() const override { return nullptr; }
  CallContextChange& ongoingCallDidChange() override { return change; }
  CallContextChange& greenroomCallDidChange() override { return greenroomChange; }
  std::shared_ptr<reactive::Publisher<OngoingCallState>> ongoingCallState() override { return nullptr; }
  void setGreenroomCallContext(const CallContextRef&) override {}
  void videoCallWillStart(const CallContextRef&, const VideoCallViewControllerRef&) override {}
  void presentCallViewController(std::function<void()>) override {}
  bool isOngoingCall(const ConferenceIdentifier&, const EUKAccountIDRef&) override { return false; }

  CallContextRef ongoing;
  CallContextChange change;
  CallContextChange greenroomChange;
};

class FakeVideoCallProvider : public VideoCallProvider {
 public:
  ScreenPromise joinVideoConference(const std::optional<ConferenceIdentifier>& identifier, const CallContextRef&,
                                    std::any, bool canSkipGreenroom, StartDate) override {
    joined.push_back(*identifier);
    EXPECT_TRUE(canSkipGreenroom);
    return screen;
  }
  ScreenPromise greenRoomViewController(const ConferenceIdentifier&) override { return screen; }

  std::vector<ConferenceIdentifier> joined;
  ScreenPromise screen;
};

class FakeCapabilities : public calling_service_deps::CallingCapabilityService {
 public:
  void addCallingCapability(int64_t capability) override { writes.push_back("add " + std::to_string(capability)); }
  void removeCallingCapability(int64_t capability) override {
    writes.push_back("remove " + std::to_string(capability));
  }
  std::vector<std::string> writes;
};

class FakeActiveCalls : public calling_service_deps::ActiveCallMonitor {
 public:
  bool hasAnyActiveCall() const override { return active; }
  bool active = false;
};

// A permission answer: a status, or a failed request.
struct PermissionAnswer {
  bool fails = false;
  int64_t status = calling_service_deps::kPermissionAuthorized;
};

class FakeDeps : public calling_service_deps::CallingServiceDependencies {
 public:
  int64_t appIdentifier() const override { return appID; }
  std::string productName() const override { return "Orvanda"; }
  bool isTrampolineForced() const override { return trampolineForced; }
  bool isOutgoingRingingDisabled() const override { return ringingDisabled; }
  std::string upgradeURL() const override { return "https://upgrade.example/x"; }
  std::optional<bool> userMayCreateMeetingSpace() const override { return mayCreateMeetingSpace; }
  bool hasActiveAccountWithId(const EUKAccountIDRef&) const override { return activeAccount; }
  std::shared_ptr<calling_service_deps::CallingCapabilityService> callingCapabilityService() override {
    return capabilities;
  }
  std::shared_ptr<calling_service_deps::ActiveCallMonitor> activeCallMonitor() override { return activeCalls; }
  std::shared_ptr<OngoingCallMonitor> ongoingCallMonitor() override { return monitor; }
  std::shared_ptr<VideoCallProvider> videoCallProvider() override { return provider; }
  std::shared_ptr<PSPublisher> userPermissionPublisher() override { return permissionsPublisher; }
  std::shared_ptr<PSPublisher> appLifecyclePublisher() override { return lifecyclePublisher; }
  Promise<int64_t> requestAccess(MediaPermission permission, const std::string& message,
                                 const std::string&) override {
    requested.push_back(permission);
    messages.push_back(message);
    const PermissionAnswer& answer = permission == MediaPermission::microphone ? microphone : camera;
    if (answer.fails) return Promise<int64_t>::withError(Error("PermissionDomain", 9));
    return Promise<int64_t>::withValue(answer.status);
  }
  std::any guestAppWillNavigate() override { return std::string("perf"); }
  void guestAppDidFailToPresent(const std::any&) override { ++failedToPresent; }
  void showSnackbar(const std::string& text, int64_t category) override {
    snackbars.push_back(text);
    EXPECT_EQ(category, 2);
  }
  void showCallFailureAlert() override { ++alerts; }
  void navigateToViewController(const platform::ui::ViewController::Ptr& controller, bool animated) override {
    presented.emplace_back(controller, animated);
  }
  bool isViewControllerVisible(const platform::ui::ViewController::Ptr&) override { return visible; }
  bool isCallScreenInNavigation() override { return callScreenShown; }
  void popToRootViewController(std::function<void()> completion) override {
    navigation.push_back("popToRoot");
    pendingNavigation = std::move(completion);
  }
  void closeAllModalViewControllers(std::function<void()> completion) override {
    navigation.push_back("closeModals");
    pendingNavigation = std::move(completion);
  }
  void setVideoCallNotVisible(const CallContextRef&) override { navigation.push_back("videoNotVisible"); }

  int64_t appID = 2;
  bool trampolineForced = false;
  bool ringingDisabled = false;
  std::optional<bool> mayCreateMeetingSpace = true;
  bool activeAccount = true;
  PermissionAnswer microphone;
  PermissionAnswer camera;
  std::shared_ptr<FakeCapabilities> capabilities = std::make_shared<FakeCapabilities>();
  std::shared_ptr<FakeActiveCalls> activeCalls = std::make_shared<FakeActiveCalls>();
  std::shared_ptr<FakeOngoingCallMonitor> monitor = std::make_shared<FakeOngoingCallMonitor>();
  std::shared_ptr<FakeVideoCallProvider> provider = std::make_shared<FakeVideoCallProvider>();
  std::shared_ptr<PSObject> permissionsPublisher = std::make_shared<PSObject>();
  std::shared_ptr<PSObject> lifecyclePublisher = std::make_shared<PSObject>();

  std::vector<MediaPermission> requested;
  std::vector<std::string> messages;
  std::vector<std::string> snackbars;
  std::vector<std::pair<platform::ui::ViewController::Ptr, bool>> presented;
  int failedToPresent = 0;
  int alerts = 0;
  bool visible = false;
  bool callScreenShown = false;
  std::vector<std::string> navigation;
  std::function<void()> pendingNavigation;
};

std::shared_ptr<QEMCallingContact> contact(const char* id) {
  auto c = std::make_shared<QEMCallingContact>(std::string(id));
  c->setFirstName("Ada");
  c->setEmail("ada@example.com");
  return c;
}

std::shared_ptr<const QEMCallingResolveInfo> contacts(std::vector<std::shared_ptr<QEMCallingContact>> people,
                                                      std::optional<std::string> conversation = "conv-1") {
  return std::make_shared<QEMCallingContactResolveInfo>(std::move(people), std::move(conversation));
}

std::shared_ptr<const QEMCallingResolveInfo> meetingCode(int64_t source = 1) {
  return std::make_shared<QEMMeetingCodeResolveInfo>("abc-defg-hij", source, std::nullopt, std::nullopt, false,
                                                     nullptr, std::nullopt);
}

std::shared_ptr<const QEMCallingOptions> options(int64_t callType = 1, int64_t startUp = 6, int64_t transition = 1) {
  return std::make_shared<QEMCallingOptions>(callType, 2, startUp, transition);
}

class OtherResolveInfo : public QEMCallingResolveInfo {};

class CallingServiceTest : public ::testing::Test {
 protected:
  CallingServiceTest() { platform::dispatch::MainRunLoop::markMainThread(); }

  std::shared_ptr<CallingServiceImpl> make() { return CallingServiceImpl::make(account, deps); }

  void advance(platform::dispatch::Duration by) {
    clock->advance(by);
    platform::dispatch::MainRunLoop::runUntilIdle();
  }

  std::shared_ptr<FakeCallContext> startOngoingCall() {
    auto call = std::make_shared<FakeCallContext>(
        account, in_call_test::makeCallID(in_call_test::meetingCodeIdentifier("ongoing"), kOngoingUUID));
    deps->monitor->ongoing = call;
    return call;
  }

  // Promise continuations may pass through the library's own queues before
  // they come back to the main queue.
  template <typename T>
  static void settle(const Promise<T>& promise) {
    platform::dispatch::MainRunLoop::runUntil([&] { return !promise.isPending(); });
    platform::dispatch::MainRunLoop::runUntilIdle();
  }

  static std::optional<Error> errorOf(const Promise<VoskCallRef>& promise) {
    auto result = promise.result();
    if (!result || result->isSuccess()) return std::nullopt;
    return result->error();
  }

  platform::dispatch::ScopedManualClock clock;
  EUKAccountIDRef account = EUKTumoAccountID::accountIDWithTumoID("tumo-1");
  std::shared_ptr<FakeDeps> deps = std::make_shared<FakeDeps>();
};

// Each failure of placing a call: its code and what the user is shown.
struct FailureCase {
  const char* name;
  std::function<void(FakeDeps&)> setUp;
  std::shared_ptr<const QEMCallingResolveInfo> resolveInfo;
  int64_t callType;
  long code;
  int alerts;
  std::vector<std::string> snackbars;
  bool reported;  // logged and told to performance monitoring
};

const char kMicText[] =
    "To make calls, Orvanda needs permission to use your mic. Grant this permission in Settings.";
const char kCameraText[] =
    "To make video calls, Orvanda needs permission to use your camera. Grant this permission in Settings.";

class CallingFailureTest : public CallingServiceTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CallingFailureTest, RejectsWithItsCodeAndShowsWhatTheCodeAsks) {
  const auto& c = GetParam();
  if (c.setUp) c.setUp(*deps);
  auto service = make();
  in_call_test::LogCapture logs;

  auto promise = service->placeCallPromise(c.resolveInfo, options(c.callType), std::nullopt);
  settle(promise);

  auto error = errorOf(promise);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->domain(), kQEMCallingErrorDomain);
  EXPECT_EQ(error->code(), c.code);
  EXPECT_EQ(deps->alerts, c.alerts);
  EXPECT_EQ(deps->snackbars, c.snackbars);
  EXPECT_EQ(deps->failedToPresent, c.reported ? 1 : 0);
  EXPECT_TRUE(deps->provider->joined.empty());
  bool logged = false;
  for (const auto& line : logs.lines()) {
    logged |= line.text.rfind("CallingService: Error attempting to make a call: ", 0) == 0;
  }
  EXPECT_EQ(logged, c.reported);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, CallingFailureTest,
    ::testing::Values(
        FailureCase{"noContacts", nullptr, contacts({}), 1, 0, 1, {}, true},
        FailureCase{"twoContacts", nullptr, contacts({contact("a"), contact("b")}), 1, 1, 0, {}, true},
        FailureCase{"noConversation", nullptr, contacts({contact("a")}, std::nullopt), 1, 2, 1, {}, true},
        FailureCase{"unknownKind", nullptr, std::make_shared<OtherResolveInfo>(), 1, 2, 1, {}, true},
        FailureCase{"microphoneRequestFailed", [](FakeDeps& d) { d.microphone.fails = true; },
                    contacts({contact("a")}), 1, 3, 1, {}, true},
        FailureCase{"cameraRequestFailed", [](FakeDeps& d) { d.camera.fails = true; }, contacts({contact("a")}), 1, 3,
                    1, {}, true},
        FailureCase{"microphoneDenied", [](FakeDeps& d) { d.microphone.status = 2; }, contacts({contact("a")}), 2, 5,
                    0, {kMicText}, true},
        FailureCase{"cameraDenied", [](FakeDeps& d) { d.camera.status = 2; }, contacts({contact("a")}), 1, 6, 0,
                    {kCameraText}, true},
        FailureCase{"trampolineForcedInMeetingProduct", [](FakeDeps& d) { d.trampolineForced = true; },
                    meetingCode(), 1, 7, 0, {}, false},
        FailureCase{"activeCallInSiblingApp",
                    [](FakeDeps& d) {
                      d.appID = 5;
                      d.activeCalls->active = true;
                    },
                    meetingCode(), 1, 7, 0, {}, false}),
    [](const auto& info) { return info.param.name; });

TEST_F(CallingServiceTest, RefusalsDependOnTheHostVariant) {
  // Forced trampolines refuse only in the meeting product; without an
  // active-call monitor the sibling app logs and goes ahead.
  deps->trampolineForced = true;
  deps->appID = 4;
  deps->provider->screen = VideoCallProvider::ScreenPromise::withValue(std::make_shared<platform::ui::ViewController>());
  auto service = make();
  auto first = service->placeCallPromise(meetingCode(), options(), std::nullopt);
  deps->appID = 5;
  deps->activeCalls = nullptr;
  auto second = service->placeCallPromise(meetingCode(), options(), std::nullopt);
  settle(first);
  settle(second);
  EXPECT_FALSE(errorOf(first));
  EXPECT_FALSE(errorOf(second));
  EXPECT_EQ(deps->provider->joined.size(), 2u);
}

TEST_F(CallingServiceTest, PermissionsAreAskedOnlyForRingsAndOnlyTheMicrophoneForAudio) {
  struct Case {
    std::shared_ptr<const QEMCallingResolveInfo> resolveInfo;
    int64_t callType;
    std::vector<MediaPermission> asked;
  } cases[] = {
      {contacts({contact("a")}), 1, {MediaPermission::microphone, MediaPermission::camera}},
      {contacts({contact("a")}), 2, {MediaPermission::microphone}},
      {meetingCode(), 1, {}},
      {std::make_shared<QEMNewMeetingResolveInfo>(), 1, {}},
  };
  deps->provider->screen = VideoCallProvider::ScreenPromise::withValue(std::make_shared<platform::ui::ViewController>());
  auto service = make();
  for (const auto& c : cases) {
    deps->requested.clear();
    auto promise = service->placeCallPromise(c.resolveInfo, options(c.callType), std::nullopt);
    settle(promise);
    EXPECT_FALSE(errorOf(promise));
    EXPECT_EQ(deps->requested, c.asked);
  }
  ASSERT_FALSE(deps->messages.empty());
  EXPECT_EQ(deps->messages[0],
            "Go to Settings and give Orvanda access to your microphone so you can make and receive calls");
}

TEST_F(CallingServiceTest, OutgoingRingCarriesCalleeSourceAndRejoinFlag) {
  startOngoingCall();
  auto service = make();
  struct Case {
    const char* name;
    std::shared_ptr<const QEMCallingResolveInfo> resolveInfo;
    int64_t callType;
    int64_t startUp;
    std::optional<std::string> uuid;
    bool unmute;
  } cases[] = {
      {"sameUUID", contacts({contact("a")}), 1, 1, kOngoingUUID, true},
      {"sameUUIDLowerCase", contacts({contact("a")}), 1, 1, "6f9619ff-8b86-d011-b42d-00c04fc964ff", true},
      {"audio", contacts({contact("a")}), 2, 1, kOngoingUUID, false},
      {"otherUUID", contacts({contact("a")}), 1, 1, "11111111-2222-3333-4444-555555555555", false},
      {"noUUID", contacts({contact("a")}), 1, 1, std::nullopt, false},
      {"codeFromCallLog", meetingCode(5), 1, 1, kOngoingUUID, true},
      {"codeFromElsewhere", meetingCode(6), 1, 1, kOngoingUUID, false},
  };
  for (const auto& c : cases) {
    auto promise = service->conferenceIdentifier(c.resolveInfo, *options(c.callType, c.startUp), c.uuid);
    settle(promise);
    auto result = promise.result();
    ASSERT_TRUE(result && result->isSuccess()) << c.name;
    const auto& value = result->value().value();
    if (const auto* ring = std::get_if<ConferenceIdentifier::OutgoingRing>(&value)) {
      EXPECT_EQ(ring->unmuteVideoOnRejoin, c.unmute) << c.name;
      EXPECT_EQ(ring->isAudioCall, c.callType == 2) << c.name;
      EXPECT_EQ(ring->callee.tumoID(), "a");
      EXPECT_EQ(ring->callee.displayName(), "Ada");
      EXPECT_EQ(ring->callee.givenName(), "Ada");
      EXPECT_EQ(ring->conversationID, "conv-1");
      EXPECT_EQ(ring->source, Source::qemMobileChatCallFrom1To1DirectMessage);
    } else {
      const auto& code = std::get<ConferenceIdentifier::MeetingCode>(value);
      EXPECT_EQ(code.unmuteVideoOnRejoin, c.unmute) << c.name;
      EXPECT_EQ(code.code, "abc-defg-hij");
    }
  }
}

TEST(CallingSourcesTest, StartUpCodesAndHostSourcesMapByTheTables) {
  struct Case {
    int64_t code;
    Source source;
    bool logged;
  } startUp[] = {
      {0, Source::intent, true},
      {1, Source::qemMobileChatCallFrom1To1DirectMessage, false},
      {2, Source::qemMobileChatCallFromGroupDirectMessage, false},
      {3, Source::qemMobileCallFromPeopleSheet, false},
      {4, Source::rejoinCallFromCallLog, false},
      {5, Source::siriNewMeeting, false},
      {6, Source::intent, false},
      {7, Source::intent1P, false},
      {8, Source::intent, true},
  };
  for (const auto& c : startUp) {
    in_call_test::LogCapture logs;
    EXPECT_EQ(calling_service::sourceForStartUpEventCode(c.code), c.source) << c.code;
    EXPECT_EQ(logs.lines().size(), c.logged ? 1u : 0u) << c.code;
  }
  std::pair<int64_t, Source> hostSources[] = {
      {0, Source::intent},
      {1, Source::intent},
      {2, Source::intent1P},
      {4, Source::intentFromScholva},
      {5, Source::rejoinCallFromCallLog},
      {14, Source::landingPageSignedOutGeneric},
      {17, Source::intent},
      {19, Source::twinnelMobileScheduledMeetingList},
      {23, Source::manuallyEnteredCode},
      {25, Source::liveSharingNewSession},
      {26, Source::intent},
  };
  for (const auto& [host, source] : hostSources) {
    in_call_test::LogCapture logs;
    EXPECT_EQ(calling_service::sourceForMeetingCodeSource(host), source) << host;
    EXPECT_TRUE(logs.lines().empty());
  }
}

TEST_F(CallingServiceTest, CallIsHandedBackBeforeTheJoinAndKeepsALaterJoinError) {
  VideoCallProvider::ScreenPromise screen;
  deps->provider->screen = screen;
  auto service = make();
  auto host = service->placeCall(meetingCode(), options(1, 6, 2));
  platform::dispatch::MainRunLoop::runUntil([&] { return host->result().has_value(); });
  const std::any result = host->result();
  const auto* call = std::any_cast<VoskCallRef>(&result);
  ASSERT_TRUE(call && *call);
  EXPECT_FALSE((*call)->error());

  screen.reject(Error("JoinDomain", 4));
  platform::dispatch::MainRunLoop::runUntil([&] { return (*call)->error().has_value(); });
  ASSERT_TRUE((*call)->error());
  EXPECT_EQ((*call)->error()->code(), 4);
  EXPECT_EQ(deps->alerts, 0);
  EXPECT_TRUE(deps->presented.empty());
}

TEST_F(CallingServiceTest, JoinedScreenIsPresentedAfterTheNavigationIsCleared) {
  struct Case {
    const char* name;
    bool callScreenShown;
    bool ongoing;
    int64_t transition;
    std::vector<std::string> navigation;
  } cases[] = {
      {"modals closed first", false, false, 2, {"closeModals"}},
      {"call screen shown: pop to root", true, false, 1, {"popToRoot"}},
      {"and the ongoing call's video hidden", true, true, 1, {"popToRoot", "videoNotVisible"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    deps = std::make_shared<FakeDeps>();
    auto controller = std::make_shared<platform::ui::ViewController>();
    deps->provider->screen = VideoCallProvider::ScreenPromise::withValue(controller);
    deps->callScreenShown = c.callScreenShown;
    if (c.ongoing) startOngoingCall();
    auto service = make();
    service->placeCall(meetingCode(), options(1, 6, c.transition));
    platform::dispatch::MainRunLoop::runUntil([&] { return !deps->navigation.empty(); });
    EXPECT_EQ(deps->navigation, c.navigation);
    EXPECT_TRUE(deps->presented.empty());  // only once the navigation finished
    ASSERT_TRUE(deps->pendingNavigation);
    deps->pendingNavigation();
    ASSERT_EQ(deps->presented.size(), 1u);
    EXPECT_EQ(deps->presented[0], std::make_pair(platform::ui::ViewController::Ptr(controller), c.transition != 2));
  }
}

TEST_F(CallingServiceTest, CapabilityUpdatesAreDebouncedAndRemovalCancelsThePendingOne) {
  deps->appID = 4;
  auto service = make();

  service->updateCallingCapabilitiesSharedSettings();
  advance(1500ms);
  deps->ringingDisabled = true;
  service->updateCallingCapabilitiesSharedSettings();
  advance(1999ms);
  EXPECT_TRUE(deps->capabilities->writes.empty());
  deps->ringingDisabled = false;  // the state when the later item runs counts
  advance(1ms);
  EXPECT_EQ(deps->capabilities->writes, std::vector<std::string>{"add 1"});

  // Events of the user permissions and the app lifecycle also update.
  deps->activeAccount = false;
  deps->lifecyclePublisher->publishEvent(std::make_shared<const calling_service_deps::AppDidBecomeActiveEvent>());
  advance(2s);
  EXPECT_EQ(deps->capabilities->writes, (std::vector<std::string>{"add 1", "remove 1"}));

  service->updateCallingCapabilitiesSharedSettings();
  service->removeCallingCapabilitiesSharedSettings();
  EXPECT_EQ(deps->capabilities->writes.size(), 3u);
  advance(5s);
  EXPECT_EQ(deps->capabilities->writes, (std::vector<std::string>{"add 1", "remove 1", "remove 1"}));
}

TEST_F(CallingServiceTest, CapabilitiesNeedTheMailHostAndTheService) {
  auto service = make();  // app identifier 2
  service->updateCallingCapabilitiesSharedSettings();
  service->removeCallingCapabilitiesSharedSettings();
  advance(3s);
  EXPECT_TRUE(deps->capabilities->writes.empty());
  EXPECT_FALSE(service->isOutgoingRingingSupported());

  deps->appID = 4;
  deps->capabilities = nullptr;
  in_call_test::LogCapture logs;
  service->updateCallingCapabilitiesSharedSettings();
  ASSERT_EQ(logs.lines().size(), 2u);
  EXPECT_EQ(logs.lines()[0], (in_call_test::LoggedLine{4, "Unable to find CallingCapabilityService."}));
  EXPECT_EQ(logs.lines()[1].text, "Will go to ResumableAssertDebugTrap");
  deps->mayCreateMeetingSpace.reset();
  EXPECT_FALSE(service->isOutgoingRingingSupported());
}

TEST_F(CallingServiceTest, LeavesTheOngoingCallAndRepublishesItsChanges) {
  auto service = make();
  service->leaveOngoingCall();  // nothing ongoing: nothing happens
  auto call = startOngoingCall();
  EXPECT_TRUE(service->isCallOngoing());
  service->leaveOngoingCall();
  EXPECT_EQ(call->leaveReasons, std::vector<uint64_t>{27});

  auto listener = std::make_shared<PSObject>();
  std::vector<std::string> seen;
  service->addSubscriber<QEMCallContextDidChangeEvent>(
      listener, [&seen](PSObject&, const QEMCallContextDidChangeEvent& event) {
        seen.push_back(event.callContext() ? event.callContext()->callID() : "none");
      });
  deps->monitor->change.publish(call);
  deps->monitor->change.publish(nullptr);
  platform::dispatch::MainRunLoop::runUntilIdle();
  EXPECT_EQ(seen, (std::vector<std::string>{kOngoingUUID, "none"}));
}

}  // namespace
