#include "orvandakit/Services/VideoCallProvider/VideoCallProviderBindings.h"

#include <chrono>
#include <string>

#include "app/Concurrency/ProgrammingError.h"
#include "app/Logging/EUKLog.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "orvandakit/Services/DeviceExperimentsService/TUODeviceExperimentsService.h"
#include "orvandakit/Services/InCall/InCallMeetingProvider.h"
#include "orvandakit/Services/InCall/InCallScope.h"
#include "orvandakit/Services/InCall/Neighbours.h"
#include "orvandakit/Services/MeetingSpaceMonitor/Neighbours.h"
#include "orvandakit/VoskKitShim/API/Meeting.h"
#include "qem/Services/HostDependencies/QEMHostNeighbourServices.h"
#include "qem/Services/Navigation/QEMNavigationServices.h"
#include "tolvaneskit/Analytics/Tracing/BOJFirstRemoteMediaTracerImpl.h"
#include "voskkit/Usage/WDFJoinLatencyMarkReporter.h"

namespace {

using namespace video_call_provider_deps;

template <typename API>
std::shared_ptr<API> optionalService(SRLRegistry& registry, const SRLScopeTagSet& tags) {
  return std::static_pointer_cast<API>(registry.internalOptionalService(&SRLAPIRecord<API>, tags));
}

template <typename API>
std::shared_ptr<API> requiredService(SRLRegistry& registry, const SRLScopeTagSet& tags) {
  auto service = optionalService<API>(registry, tags);
  if (!service) {
    vantrel::fatalProgrammingError(
        (std::string(SRLAPIDeclaration<API>::name) + " is required to construct VideoCallProviderImpl").c_str());
  }
  return service;
}

class DeviceFlags final : public JoinEntryFlags {
 public:
  explicit DeviceFlags(std::shared_ptr<TUODeviceExperimentsService> flags) : flags_(std::move(flags)) {}
  bool isGuestJoinsEnabled() const override { return flags_->isGuestJoinsEnabled(); }
  bool isIntentToJoinMetricsExtensionEnabled() const override {
    return flags_->isIntentToJoinMetricsExtensionEnabled();
  }

 private:
  const std::shared_ptr<TUODeviceExperimentsService> flags_;
};

class HostUpgrades final : public HostUpgradeService {
 public:
  explicit HostUpgrades(std::shared_ptr<QEMHostUpgradeService> host) : host_(std::move(host)) {}
  bool shouldForceUpdateAppFromExperiment() const override { return host_->shouldForceUpdateAppFromExperiment(); }
  bool shouldForceUpgradeCallsFromExperiment() const override {
    return host_->shouldForceUpgradeCallsFromExperiment();
  }
  platform::ui::ViewController::Ptr hardBrickingVCForTab(int64_t tab, bool shouldShowAppBar) override {
    return host_->hardBrickingVCForTab(tab, shouldShowAppBar);
  }

 private:
  const std::shared_ptr<QEMHostUpgradeService> host_;
};

class HostNavigation final : public NavigationService {
 public:
  explicit HostNavigation(std::shared_ptr<OIVNavigationService> navigation) : navigation_(std::move(navigation)) {}
  bool navigateToViewController(const platform::ui::ViewController::Ptr& controller, bool modal) override {
    auto options = OIVNavigationOptions::create(OIVNavigationOptionValueNotSet,
                                                modal ? OIVNavigationOptionValueYes : OIVNavigationOptionValueNo, {},
                                                {}, nullptr);
    return navigation_->navigateToViewController(controller, options);
  }

 private:
  const std::shared_ptr<OIVNavigationService> navigation_;
};

class MeetingLatencyMarks final : public LatencyMarkReporter {
 public:
  explicit MeetingLatencyMarks(std::shared_ptr<WDFJoinLatencyMarkReporter> reporter) : reporter_(std::move(reporter)) {}
  // The meeting model's reporter has no monitoring context of its own yet.
  void setPerformanceMonitoringContext(std::any) override {}
  void addMark(int32_t markID) override { reporter_->addMark(markID); }
  void addMarkAtTime(int32_t markID, std::chrono::system_clock::time_point time) override {
    // The reporter counts on the monotonic clock: place the date as far
    // back from now as it lies in the past.
    const auto ago = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now() - time);
    reporter_->addMarkAtTime(markID, WDFJoinLatencyMarkReporter::currentTimeMs() - ago.count());
  }
  void addAction(int32_t actionID) override { reporter_->addAction(actionID); }

 private:
  const std::shared_ptr<WDFJoinLatencyMarkReporter> reporter_;
};

// Finds the call-scoped services in the registry (tags: the call's account id
// and call id).
class RegistryJoinEntryEnvironment final : public JoinEntryEnvironment {
 public:
  RegistryJoinEntryEnvironment(std::weak_ptr<SRLRegistry> registry, EUKAccountIDRef accountID)
      : registry_(std::move(registry)), accountID_(std::move(accountID)) {}

  void reportAccountImpression(int32_t code) override {
    auto registry = registry_.lock();
    if (!registry) return;
    auto impressions = optionalService<ImpressionService>(*registry, SRLScopeTagSetCreateWithOneTag(accountID_));
    if (!impressions) return;
    if (auto reporter = impressions->impressionReporter()) reporter->reportImpression(code);
  }
  std::shared_ptr<AVMuteState> muteState(const CallContext& call) override { return inCall<AVMuteState>(call); }
  std::shared_ptr<CallState> callState(const CallContext& call) override { return inCall<CallState>(call); }
  std::shared_ptr<CallTitleDataSource> callTitleDataSource(const CallContext& call) override {
    return inCall<CallTitleDataSource>(call);
  }
  std::shared_ptr<ImpressionReporter> callImpressionReporter(const CallContext& call) override {
    auto provider = inCall<meeting_space_monitor_deps::InCallImpressionReporterProvider>(call);
    return provider ? provider->impressionReporter() : nullptr;
  }
  std::shared_ptr<LatencyMarkReporter> latencyMarkReporter(const CallContext& call) override {
    auto provider = inCall<in_call_deps::InCallLatencyMarkReporterProvider>(call);
    auto reporter = provider ? provider->latencyMarkReporter() : nullptr;
    return reporter ? std::make_shared<MeetingLatencyMarks>(std::move(reporter)) : nullptr;
  }
  std::optional<std::string> currentMeetingToken(const CallContext& call) override {
    auto meeting = meetingOf(call);
    if (!meeting) return std::nullopt;
    auto token = meeting->currentMeetingToken();
    if (token.empty()) return std::nullopt;
    return token;
  }
  void beginMainEventSection(const CallContext& call, int32_t section) override {
    auto meeting = meetingOf(call);
    if (!meeting) return;
    if (auto tracer = std::dynamic_pointer_cast<BOJFirstRemoteMediaTracerImpl>(meeting->tracer())) {
      tracer->beginMainEventSection(section);
    }
  }
  // No performance-interval recorder exists on this platform yet.
  void beginSignpost(std::string_view, std::string_view) override {}
  void endSignpost(std::string_view) override {}

  VideoCallViewControllerRef makeVideoCallViewController(const EUKAccountIDRef& accountID,
                                                         const CallContextRef& call) override {
    auto registry = registry_.lock();
    if (!registry) return nullptr;
    return requiredService<VideoCallViewControllerFactory>(*registry, SRLScopeTagSetCreateWithOneTag(accountID))
        ->makeVideoCallViewController(call);
  }
  platform::ui::ViewController::Ptr makeGreenRoomViewController(const EUKAccountIDRef& accountID,
                                                                const CallContextRef& call) override {
    auto registry = registry_.lock();
    if (!registry) return nullptr;
    return requiredService<GreenRoomViewControllerFactory>(*registry, SRLScopeTagSetCreateWithOneTag(accountID))
        ->makeGreenRoomViewController(call);
  }

 private:
  template <typename API>
  std::shared_ptr<API> inCall(const CallContext& call) {
    return InCallOptionalLookUp<API>(registry_, SRLScopeTagSetCreateWithTwoTags(call.accountID(), call.callID()));
  }
  std::shared_ptr<Meeting> meetingOf(const CallContext& call) {
    auto provider = inCall<InCallMeetingProvider>(call);
    return provider ? provider->meeting() : nullptr;
  }

  const std::weak_ptr<SRLRegistry> registry_;
  const EUKAccountIDRef accountID_;
};

}  // namespace

std::shared_ptr<VideoCallProviderImpl> VideoCallProviderImplMake(SRLRegistry& registry, const SRLScopeTagSet& tags) {
  auto accountID = std::dynamic_pointer_cast<const EUKAccountID>(tags.slots[0]);
  if (!accountID) vantrel::fatalProgrammingError("accountID is required to construct VideoCallProviderImpl");
  const SRLScopeTagSet accountTags = SRLScopeTagSetCreateWithOneTag(accountID);
  const SRLScopeTagSet applicationTags{};

  VideoCallProviderImplDeps deps;
  deps.accountID = accountID;
  deps.callContextService = requiredService<CallContextService>(registry, accountTags);
  deps.deviceExperimentsService =
      std::make_shared<DeviceFlags>(requiredService<TUODeviceExperimentsService>(registry, applicationTags));
  if (auto host = optionalService<QEMHostUpgradeService>(registry, applicationTags)) {
    deps.hostUpgradeService = std::make_shared<HostUpgrades>(std::move(host));
  }
  deps.ongoingCallMonitor = requiredService<OngoingCallMonitor>(registry, applicationTags);
  deps.viewTransitionService = requiredService<ViewTransitionService>(registry, applicationTags);
  std::weak_ptr<SRLRegistry> weakRegistry = registry.weak_from_this();
  deps.alertUIServiceInjector = [weakRegistry]() -> std::shared_ptr<AlertUIService> {
    auto registry = weakRegistry.lock();
    return registry ? requiredService<AlertUIService>(*registry, SRLScopeTagSet{}) : nullptr;
  };
  deps.navigationServiceInjector = [weakRegistry]() -> std::shared_ptr<NavigationService> {
    auto registry = weakRegistry.lock();
    if (!registry) return nullptr;
    return std::make_shared<HostNavigation>(requiredService<OIVNavigationService>(*registry, SRLScopeTagSet{}));
  };
  deps.environment = std::make_shared<RegistryJoinEntryEnvironment>(weakRegistry, accountID);
  return VideoCallProviderImpl::create(std::move(deps));
}

void TUOAddVideoCallProviderBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<VideoCallProvider, VideoCallProviderImpl>();
}
