#pragma once

// The application's ongoing-call monitor: keeps the ongoing call with its
// in-call screen and the pre-join call, publishes both and their combined
// state, leaves the call when its account goes away, and writes the call
// facts of the host's performance log.
// Threading: main queue; no locks.

#include <cstdint>
#include <memory>
#include <optional>

#include "app/PubSub/PHSChannel.h"
#include "app/PubSub/PSObject.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "orvandakit/UI/OngoingCallMonitor/Neighbours.h"
#include "orvandakit/UI/OngoingCallMonitor/OngoingCallMonitor.h"
#include "orvandakit/UI/OngoingCallMonitor/OngoingCallServices.h"

class OIVAccountsService;
class OIVNavigationService;

// The ongoing call and its in-call screen.
struct CallInfo {
  CallContextRef callContext;
  VideoCallViewControllerRef viewController;
};

// The impression of bringing the in-call screen back.
inline constexpr int32_t kVoskQemActiveCallExpanded = 6425;
// The meeting-left reason "LocalDeviceEnded".
inline constexpr uint64_t kOngoingCallLeaveReasonLocalDeviceEnded = 27;

// The host's field is 32 bits wide: more calls than it holds are written as
// its largest value rather than wrapping into a negative count.
int32_t OngoingCallMetricNumberOfCalls(int64_t numberOfCalls);

class OngoingCallMonitorImpl final : public OngoingCallMonitor,
                                     public ongoing_call_deps::QemGuestMetricExtensionWriter,
                                     public PSObject,
                                     public std::enable_shared_from_this<OngoingCallMonitorImpl> {
 public:
  // Registers with the log transformer (when given) and subscribes to the
  // account list. |services| reaches each call's own services.
  static std::shared_ptr<OngoingCallMonitorImpl> create(
      std::shared_ptr<OIVAccountsService> accountsService, std::shared_ptr<OIVNavigationService> navigationService,
      std::shared_ptr<ongoing_call_deps::QEMVandleBramwispLogTransformerService> logTransformer,
      std::shared_ptr<OngoingCallServices> services);
  ~OngoingCallMonitorImpl() override;

  CallContextRef ongoingCallContext() const override;
  CallContextRef greenroomCallContext() const override { return greenroomCallContext_.lock(); }
  VideoCallViewControllerRef ongoingCallViewController() const override;
  CallContextChange& ongoingCallDidChange() override { return ongoingCallDidChange_; }
  CallContextChange& greenroomCallDidChange() override { return greenroomCallDidChange_; }
  std::shared_ptr<reactive::Publisher<OngoingCallState>> ongoingCallState() override;

  void setGreenroomCallContext(const CallContextRef& callContext) override;
  void videoCallWillStart(const CallContextRef& callContext,
                          const VideoCallViewControllerRef& callViewController) override;
  using OngoingCallMonitor::presentCallViewController;
  void presentCallViewController(std::function<void()> completion) override;
  bool isOngoingCall(const ConferenceIdentifier& identifier, const EUKAccountIDRef& accountID) override;

  void writeToQemMetricExtension(ongoing_call_deps::QemMetricExtension& extension) override;
  // Target of the account-list channel (an OIVAccountListUpdatedEventRef).
  void onAccountListUpdatedWithEvent(const PHSMessage& message);

  int64_t numberOfCalls() const { return numberOfCalls_; }

  // Use create().
  OngoingCallMonitorImpl(std::shared_ptr<OIVNavigationService> navigationService,
                         std::shared_ptr<ongoing_call_deps::QEMVandleBramwispLogTransformerService> logTransformer,
                         std::shared_ptr<OngoingCallServices> services);

 private:
  void setOngoingCallInfo(std::optional<CallInfo> callInfo);
  void ongoingCallInfoDidChange(const std::optional<CallInfo>& previous);
  void handleCallLeft(const TUOCallIDRef& callID, const std::shared_ptr<const CallLeftEvent>& event);
  void assignGreenroomCallContext(const CallContextRef& callContext);
  void clearGreenroomCallIfItIs(const CallContext& callContext);
  void updateCombinedState();
  std::shared_ptr<ImpressionReporter> impressionReporter();

  const std::shared_ptr<OIVNavigationService> navigationService_;
  const std::shared_ptr<ongoing_call_deps::QEMVandleBramwispLogTransformerService> logTransformer_;
  const std::shared_ptr<OngoingCallServices> services_;
  std::optional<CallInfo> ongoingCallInfo_;
  std::weak_ptr<CallContext> greenroomCallContext_;
  CallContextChange ongoingCallDidChange_;
  CallContextChange greenroomCallDidChange_;
  std::shared_ptr<reactive::Publisher<OngoingCallState>> ongoingCallState_;
  int64_t numberOfCalls_ = 0;
  std::shared_ptr<PHSChannel> accountListChannel_;
  const std::shared_ptr<reactive::CurrentValueSubject<OngoingCallState>> ongoingCallStatePublisher_;
};

// Application scope: the accounts and navigation services, and the log
// transformer when one is bound.
std::shared_ptr<OngoingCallMonitorImpl> OngoingCallMonitorImplMake(SRLRegistry& registry);

template <>
struct SRLImplementationDeclaration<OngoingCallMonitorImpl> {
  static constexpr char identifier[] = "OngoingCallMonitorImpl_OngoingCallMonitor";
  static constexpr SRLScopeType scope = SRLScopeTypeApplication;
  static constexpr SRLLifetime lifetime = SRLLifetimeMemoized;
  using APIs = SRLTypeList<OngoingCallMonitor>;
  static std::shared_ptr<OngoingCallMonitorImpl> make(const SRLFactoryContext<OngoingCallMonitorImpl>& context) {
    return OngoingCallMonitorImplMake(context.registry());
  }
};

void TUOAddOngoingCallMonitorBindings(SRLBindingsModuleBuilder& builder);

// The monitor bound in the shared registry (empty tag set); none when nothing
// is bound.
std::shared_ptr<OngoingCallMonitor> SRLRegistryResolveOngoingCallMonitor();
