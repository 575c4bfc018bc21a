#pragma once

// Fakes of everything the join entry reaches, and a fixture that wires them
// into a VideoCallProviderImpl.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "orvandakit/Services/CallContextService/testing/CallContextFakes.h"
#include "orvandakit/Services/InCall/InCallTestSupport.h"
#include "orvandakit/Services/VideoCallProvider/ConferenceJoinError.h"
#include "orvandakit/Services/VideoCallProvider/VideoCallProviderImpl.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Window.h"

namespace join_entry_testing {

using call_context_testing::FakeCallContext;
using Screen = platform::ui::ViewController::Ptr;

class FakeVideoCallViewController : public VideoCallViewController {
 public:
  void callDidLeave(const std::shared_ptr<const CallLeftEvent>&) override {}
  void willPresentAgain() override {}
};

class FakeOngoingCallMonitor : public OngoingCallMonitor {
 public:
  CallContextRef ongoingCallContext() const override { return ongoing; }
  CallContextRef greenroomCallContext() const override { return nullptr; }
  VideoCallViewControllerRef ongoingCallViewController() const override { return ongoingScreen; }
  CallContextChange& ongoingCallDidChange() override { return ongoingChange_; }
  CallContextChange& greenroomCallDidChange() override { return greenroomChange_; }
  std::shared_ptr<reactive::Publisher<OngoingCallState>> ongoingCallState() override { return nullptr; }
  void setGreenroomCallContext(const CallContextRef&) override {}
  void videoCallWillStart(const CallContextRef& call, const VideoCallViewControllerRef& screen) override {
    willStart.emplace_back(call, screen);
  }
  void presentCallViewController(std::function<void()>) override {}
  bool isOngoingCall(const ConferenceIdentifier&, const EUKAccountIDRef&) override { return isSameCall; }

  bool isSameCall = false;
  CallContextRef ongoing;
  VideoCallViewControllerRef ongoingScreen;
  std::vector<std::pair<CallContextRef, VideoCallViewControllerRef>> willStart;

 private:
  CallContextChange ongoingChange_;
  CallContextChange greenroomChange_;
};

class FakeMuteState : public video_call_provider_deps::AVMuteState {
 public:
  bool isAudioEnabledByUser() const override { return audio; }
  void setIsAudioEnabledByUser(bool enabled) override { audio = enabled; }
  VideoState videoStateChosenByUser() const override { return video; }
  void setVideoStateChosenByUser(VideoState state) override { video = state; }
  bool audio = true;
  VideoState video = VideoState::unmuted(VideoState::Source::camera);
};

// Records what was reported, in order, as text.
class FakeLatencyMarkReporter : public video_call_provider_deps::LatencyMarkReporter {
 public:
  void setPerformanceMonitoringContext(std::any context) override { performanceContext = std::move(context); }
  void addMark(int32_t id) override { events.push_back("mark " + std::to_string(id)); }
  void addMarkAtTime(int32_t id, std::chrono::system_clock::time_point time) override {
    events.push_back("mark " + std::to_string(id) + " at " +
                     std::to_string(std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count()));
  }
  void addAction(int32_t id) override { events.push_back("action " + std::to_string(id)); }
  std::any performanceContext;
  std::vector<std::string> events;
};

class FakeImpressionReporter : public ImpressionReporter {
 public:
  void reportImpression(int32_t code) override { codes.push_back(code); }
  std::vector<int32_t> codes;
};

class FakeTitleSource : public video_call_provider_deps::CallTitleDataSource {
 public:
  std::string currentTitle() const override { return title; }
  std::string title;
};

// The per-call services of every call, made on first lookup.
class FakeEnvironment : public JoinEntryEnvironment {
 public:
  struct CallServices {
    std::shared_ptr<FakeMuteState> muteState = std::make_shared<FakeMuteState>();
    std::shared_ptr<CallStateImpl> callState;
    std::shared_ptr<FakeTitleSource> title = std::make_shared<FakeTitleSource>();
    std::shared_ptr<FakeImpressionReporter> impressions = std::make_shared<FakeImpressionReporter>();
    std::shared_ptr<FakeLatencyMarkReporter> latency = std::make_shared<FakeLatencyMarkReporter>();
    std::optional<std::string> meetingToken;
    std::vector<int32_t> sections;
  };

  CallServices& of(const CallContext& call) {
    auto& services = calls_[&call];
    if (!services.callState) {
      services.callState = std::make_shared<CallStateImpl>(CallStateImplDeps{call.accountID(), call.callID(), {}, {}});
    }
    return services;
  }

  void reportAccountImpression(int32_t code) override { accountImpressions.push_back(code); }
  std::shared_ptr<video_call_provider_deps::AVMuteState> muteState(const CallContext& call) override {
    return of(call).muteState;
  }
  std::shared_ptr<CallState> callState(const CallContext& call) override { return of(call).callState; }
  std::shared_ptr<video_call_provider_deps::CallTitleDataSource> callTitleDataSource(const CallContext& call) override {
    return of(call).title;
  }
  std::shared_ptr<ImpressionReporter> callImpressionReporter(const CallContext& call) override {
    return of(call).impressions;
  }
  std::shared_ptr<video_call_provider_deps::LatencyMarkReporter> latencyMarkReporter(const CallContext& call) override {
    return of(call).latency;
  }
  std::optional<std::string> currentMeetingToken(const CallContext& call) override { return of(call).meetingToken; }
  void beginMainEventSection(const CallContext& call, int32_t section) override {
    of(call).sections.push_back(section);
  }
  void beginSignpost(std::string_view name, std::string_view category) override {
    signposts.push_back("begin " + std::string(name) + " / " + std::string(category));
  }
  void endSignpost(std::string_view name) override { signposts.push_back("end " + std::string(name)); }
  VideoCallViewControllerRef makeVideoCallViewController(const EUKAccountIDRef&, const CallContextRef&) override {
    auto screen = std::make_shared<FakeVideoCallViewController>();
    inCallScreens.push_back(screen);
    return screen;
  }
  Screen makeGreenRoomViewController(const EUKAccountIDRef&, const CallContextRef&) override {
    auto screen = std::make_shared<platform::ui::ViewController>();
    greenRoomScreens.push_back(screen);
    return screen;
  }

  std::vector<int32_t> accountImpressions;
  std::vector<std::string> signposts;
  std::vector<Screen> inCallScreens;
  std::vector<Screen> greenRoomScreens;

 private:
  std::map<const CallContext*, CallServices> calls_;
};

class FakeFlags : public video_call_provider_deps::JoinEntryFlags {
 public:
  bool isGuestJoinsEnabled() const override { return guestJoins; }
  bool isIntentToJoinMetricsExtensionEnabled() const override { return intentToJoinMetrics; }
  bool guestJoins = false;
  bool intentToJoinMetrics = false;
};

class FakeHostUpgradeService : public video_call_provider_deps::HostUpgradeService {
 public:
  bool shouldForceUpdateAppFromExperiment() const override { return forceUpdateApp; }
  bool shouldForceUpgradeCallsFromExperiment() const override { return forceUpgradeCalls; }
  Screen hardBrickingVCForTab(int64_t tab, bool shouldShowAppBar) override {
    asked.emplace_back(tab, shouldShowAppBar);
    return screen;
  }
  bool forceUpdateApp = false;
  bool forceUpgradeCalls = false;
  Screen screen = std::make_shared<platform::ui::ViewController>();
  std::vector<std::pair<int64_t, bool>> asked;
};

class FakeViewTransitionService : public ViewTransitionService {
 public:
  void showTransitionView() override {}
  void dismissTransitionView() override { ++dismissals; }
  int dismissals = 0;
};

// An alert that tells its service's did-disappear handler when it is gone.
class FakeAlert : public platform::ui::AlertController {
 public:
  FakeAlert(std::string message, std::function<void()> didDisappear)
      : AlertController("", std::move(message), platform::ui::AlertControllerStyle::Alert),
        didDisappear_(std::move(didDisappear)) {}
  void viewDidDisappear(bool animated) override {
    AlertController::viewDidDisappear(animated);
    if (didDisappear_) didDisappear_();
  }

 private:
  std::function<void()> didDisappear_;
};

class FakeAlertUIService : public video_call_provider_deps::AlertUIService {
 public:
  Screen makeConfirmationAlert(Confirmation confirmation) override {
    auto alert = std::make_shared<FakeAlert>(confirmation.message, confirmation.didDisappear);
    alert->addAction(platform::ui::AlertAction::create(
        confirmation.firstButtonTitle, platform::ui::AlertActionStyle::Default,
        [handler = confirmation.firstButtonHandler](platform::ui::AlertAction&) { handler(); }));
    alert->addAction(platform::ui::AlertAction::create(
        confirmation.secondButtonTitle, platform::ui::AlertActionStyle::Default,
        [handler = confirmation.secondButtonHandler](platform::ui::AlertAction&) { handler(); }));
    titles.push_back(confirmation.title);
    alerts.push_back(alert);
    return alert;
  }
  std::vector<std::optional<std::string>> titles;
  std::vector<std::shared_ptr<FakeAlert>> alerts;
};

// Presents on the root screen of a window.
class FakeNavigationService : public video_call_provider_deps::NavigationService {
 public:
  bool navigateToViewController(const Screen& controller, bool modal) override {
    modalRequests.push_back(modal);
    root->present(controller, false);
    return true;
  }
  platform::ui::Window::Ptr window = platform::ui::Window::create(platform::ui::Rect{{0, 0}, {390, 844}});
  Screen root = std::make_shared<platform::ui::ViewController>();
  std::vector<bool> modalRequests;
};

class JoinEntryTest : public ::testing::Test {
 protected:
  JoinEntryTest() {
    navigation->window->setRootViewController(navigation->root);
    navigation->window->makeKeyAndVisible();
  }

  std::shared_ptr<VideoCallProviderImpl> makeProvider(bool withUpgradeService = true) {
    VideoCallProviderImplDeps deps;
    deps.accountID = account;
    deps.callContextService = contexts;
    deps.deviceExperimentsService = flags;
    if (withUpgradeService) deps.hostUpgradeService = upgrades;
    deps.ongoingCallMonitor = monitor;
    deps.viewTransitionService = transitions;
    deps.alertUIServiceInjector = [this] {
      ++alertServiceLookups;
      return alerts;
    };
    deps.navigationServiceInjector = [this] { return navigation; };
    deps.environment = environment;
    return VideoCallProviderImpl::create(std::move(deps));
  }

  // A call in progress, with its in-call screen, joined under |identifier|.
  std::shared_ptr<FakeCallContext> startOngoingCall(ConferenceIdentifier identifier, const char* uuid) {
    auto call = std::make_shared<FakeCallContext>(account, in_call_test::makeCallID(std::move(identifier), uuid));
    call->setStatus(CallContextStatus::joined);
    monitor->ongoing = call;
    monitor->ongoingScreen = std::make_shared<FakeVideoCallViewController>();
    return call;
  }

  void advance(platform::dispatch::Duration by) {
    clock->advance(by);
    platform::dispatch::MainRunLoop::runUntilIdle();
  }

  static std::optional<ConferenceJoinError> errorOf(const VideoCallProvider::ScreenPromise& promise) {
    auto result = promise.result();
    if (!result || !result->isFailure()) return std::nullopt;
    return ConferenceJoinErrorFromError(result->error());
  }
  static Screen valueOf(const VideoCallProvider::ScreenPromise& promise) {
    auto result = promise.result();
    return result && result->isSuccess() ? result->value() : nullptr;
  }

  platform::dispatch::ScopedManualClock clock;
  EUKAccountIDRef account = EUKTumoAccountID::accountIDWithTumoID("tumo-1");
  int madeCallIDs = 0;
  std::shared_ptr<call_context_testing::FakeCallContextService> contexts =
      std::make_shared<call_context_testing::FakeCallContextService>(account, [this](const ConferenceIdentifier& id) {
        char uuid[40];
        std::snprintf(uuid, sizeof uuid, "00000000-0000-0000-0000-%012d", ++madeCallIDs);
        return in_call_test::makeCallID(id, uuid);
      });
  std::shared_ptr<FakeFlags> flags = std::make_shared<FakeFlags>();
  std::shared_ptr<FakeHostUpgradeService> upgrades = std::make_shared<FakeHostUpgradeService>();
  std::shared_ptr<FakeOngoingCallMonitor> monitor = std::make_shared<FakeOngoingCallMonitor>();
  std::shared_ptr<FakeViewTransitionService> transitions = std::make_shared<FakeViewTransitionService>();
  std::shared_ptr<FakeAlertUIService> alerts = std::make_shared<FakeAlertUIService>();
  std::shared_ptr<FakeNavigationService> navigation = std::make_shared<FakeNavigationService>();
  std::shared_ptr<FakeEnvironment> environment = std::make_shared<FakeEnvironment>();
  int alertServiceLookups = 0;
  in_call_test::LogCapture logs;
};

// Identifiers of every case.
namespace ids {
using CI = ConferenceIdentifier;
inline CI meetingCode(std::string code = "abc-defg-hij", bool unmuteVideoOnRejoin = false) {
  CI::MeetingCode value;
  value.code = std::move(code);
  value.unmuteVideoOnRejoin = unmuteVideoOnRejoin;
  return CI(std::move(value));
}
inline CI calendarEntry() { return CI(CI::CalendarEntryJoin{CalendarEntry{"event-1", "abc-defg-hij", std::nullopt}}); }
inline CI outgoingRing(bool unmuteVideoOnRejoin = false) {
  return CI(CI::OutgoingRing{CallParticipant("callee", std::nullopt, std::nullopt, std::nullopt), CI::Source::intent,
                             "conversation", false, unmuteVideoOnRejoin});
}
inline CI incomingRing() {
  CI::IncomingRing ring;
  ring.code = "ring-code";
  return CI(std::move(ring));
}
inline CI newMeeting() { return CI(CI::NewMeeting{}); }
inline CI livestream() { return CI(CI::Livestream{"stream-1"}); }
inline CI liveSharing() { return CI(CI::LiveSharing{"abc-defg-hij", "bundle"}); }
inline CI breakoutRoom(const char* initialCallUUID, bool autoMoved = false,
                       std::optional<std::string> token = std::nullopt) {
  return CI(CI::BreakoutRoom{"room-code", BreakoutJoinLatencyMarkInfo(1, {}), *MeetingUUID::fromString(initialCallUUID),
                             std::nullopt, autoMoved, std::move(token)});
}
}  // namespace ids

}  // namespace join_entry_testing
