#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/PubSub/PSObject.h"
#include "app/Util/EUKAccountID.h"
#include "orvandakit/Services/CallContextService/CallContextService.h"
#include "orvandakit/Services/ImpressionService/ImpressionService.h"
#include "orvandakit/Services/InCall/CallState.h"
#include "orvandakit/Services/VideoCallProvider/Neighbours.h"
#include "orvandakit/Services/VideoCallProvider/VideoCallProvider.h"
#include "orvandakit/Services/ViewTransition/ViewTransitionService.h"
#include "orvandakit/UI/OngoingCallMonitor/OngoingCallMonitor.h"

// Telemetry codes of the join entry.
namespace join_entry_codes {
inline constexpr int32_t kActiveCallExpanded = 6425;
inline constexpr int32_t kActiveCallOpenedViaMeetingList = 6426;
inline constexpr int32_t kLeaveActiveCallForAnotherCall = 6427;
inline constexpr int32_t kCancelLeaveActiveCallForAnotherCall = 6428;
inline constexpr int32_t kOpenGreenRoomWithActiveCall = 6429;
inline constexpr int32_t kVideoUnmutedWhileRejoiningFromLockscreen = 7331;
inline constexpr int32_t kIntentToJoinMeetingMark = 804;
inline constexpr int32_t kIntentToJoinReceivedMark = 1779;
inline constexpr int32_t kLaunchTimeProvidedAction = 149;
// Main event sections of the meeting's tracer.
inline constexpr int32_t kGreenRoomSection = 6;
inline constexpr int32_t kVideoCallSection = 8;
// The host's tab that a forced upgrade replaces.
inline constexpr int64_t kUpgradeTab = 3;
}  // namespace join_entry_codes

// What the provider reaches in the call scope of a call context (its account
// id and call id), and the account's own telemetry and screens. A lookup of a
// service that is not bound answers null (or nothing).
class JoinEntryEnvironment {
 public:
  virtual ~JoinEntryEnvironment() = default;

  // Through the account's impression service: its ongoing-call reporter,
  // else its default one.
  virtual void reportAccountImpression(int32_t code) = 0;

  virtual std::shared_ptr<video_call_provider_deps::AVMuteState> muteState(const CallContext& call) = 0;
  virtual std::shared_ptr<CallState> callState(const CallContext& call) = 0;
  virtual std::shared_ptr<video_call_provider_deps::CallTitleDataSource> callTitleDataSource(
      const CallContext& call) = 0;
  virtual std::shared_ptr<ImpressionReporter> callImpressionReporter(const CallContext& call) = 0;
  virtual std::shared_ptr<video_call_provider_deps::LatencyMarkReporter> latencyMarkReporter(
      const CallContext& call) = 0;
  // The current meeting token of the call's meeting; none without one.
  virtual std::optional<std::string> currentMeetingToken(const CallContext& call) = 0;
  // Begins a main event section on the tracer of the call's meeting.
  virtual void beginMainEventSection(const CallContext& call, int32_t section) = 0;

  // Performance intervals.
  virtual void beginSignpost(std::string_view name, std::string_view category) = 0;
  virtual void endSignpost(std::string_view name) = 0;

  // The in-call and pre-join screens of a call.
  virtual VideoCallViewControllerRef makeVideoCallViewController(const EUKAccountIDRef& accountID,
                                                                 const CallContextRef& call) = 0;
  virtual platform::ui::ViewController::Ptr makeGreenRoomViewController(const EUKAccountIDRef& accountID,
                                                                        const CallContextRef& call) = 0;
};

struct VideoCallProviderImplDeps {
  EUKAccountIDRef accountID;
  std::shared_ptr<CallContextService> callContextService;
  std::shared_ptr<video_call_provider_deps::JoinEntryFlags> deviceExperimentsService;
  // Null when the host has none.
  std::shared_ptr<video_call_provider_deps::HostUpgradeService> hostUpgradeService;
  std::shared_ptr<OngoingCallMonitor> ongoingCallMonitor;
  std::shared_ptr<ViewTransitionService> viewTransitionService;
  // Looked up on first use and kept.
  std::function<std::shared_ptr<video_call_provider_deps::AlertUIService>()> alertUIServiceInjector;
  std::function<std::shared_ptr<video_call_provider_deps::NavigationService>()> navigationServiceInjector;
  std::shared_ptr<JoinEntryEnvironment> environment;
};

class VideoCallProviderImpl final : public VideoCallProvider, public PSObject {
 public:
  using VideoCallProvider::joinVideoConference;

  // Made only through create(): the alert handlers hold the provider weakly.
  static std::shared_ptr<VideoCallProviderImpl> create(VideoCallProviderImplDeps deps);

  ScreenPromise joinVideoConference(const std::optional<ConferenceIdentifier>& identifier,
                                    const CallContextRef& callContext, std::any performanceMonitoringContext,
                                    bool canSkipGreenroom, StartDate startDate) override;
  ScreenPromise greenRoomViewController(const ConferenceIdentifier& identifier) override;

  const EUKAccountIDRef& accountID() const { return deps_.accountID; }

 private:
  explicit VideoCallProviderImpl(VideoCallProviderImplDeps deps);

  ScreenPromise returnOngoingCallScreen(const ConferenceIdentifier& identifier);
  platform::ui::ViewController::Ptr forcedUpgradeScreen();
  ConferenceIdentifier withOngoingMeetingToken(const ConferenceIdentifier& identifier);
  void recordIntentToJoin(const CallContext& call, std::any performanceMonitoringContext, StartDate startDate);
  ScreenPromise screenFor(const ConferenceIdentifier& identifier, const CallContextRef& call, bool canSkipGreenroom);
  ScreenPromise joinNow(const CallContextRef& call);

  void handleOngoingCallTransition(const CallContextRef& newCallContext, const CallContextRef& ongoingCallContext,
                                   const ScreenPromise& promise);
  platform::ui::ViewController::Ptr makeInAnotherCallAlert(const CallContextRef& newCallContext,
                                                           const std::string& ongoingCallTitle,
                                                           const ScreenPromise& promise,
                                                           std::function<void()> finished);
  void transferSettingsOnBreakoutSessionChange(const CallContextRef& from, const CallContextRef& to, bool autoMoved);
  VideoCallViewControllerRef makeVideoCallViewController(const CallContextRef& call);
  // |joinGreenroom|: whether the call-context service is asked to start the
  // pre-join stage first.
  platform::ui::ViewController::Ptr makeGreenRoomViewController(const CallContextRef& call, bool joinGreenroom);

  std::shared_ptr<video_call_provider_deps::AlertUIService> alertUIService();
  std::shared_ptr<video_call_provider_deps::NavigationService> navigationService();

  const VideoCallProviderImplDeps deps_;
  std::weak_ptr<VideoCallProviderImpl> weakSelf_;
  std::shared_ptr<video_call_provider_deps::AlertUIService> alertUIService_;
  std::shared_ptr<video_call_provider_deps::NavigationService> navigationService_;
  uint64_t nextAlertNumber_ = 0;
};
