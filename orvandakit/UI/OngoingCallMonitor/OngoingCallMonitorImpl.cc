#include "orvandakit/UI/OngoingCallMonitor/OngoingCallMonitorImpl.h"

#include <limits>
#include <utility>

#include "accounts/core/Accounts/OIVAccountsService.h"
#include "app/Logging/EUKLog.h"
#include "app/PubSub/PHSSelectorChannel.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLServiceLookup.h"
#include "orvandakit/Services/ImpressionService/ImpressionService.h"
#include "orvandakit/Services/InCall/InCallAssert.h"
#include "orvandakit/UI/OngoingCallMonitor/MeetingSpaceUtil.h"
#include "orvandakit/UI/OngoingCallMonitor/RemoveDuplicates.h"
#include "qem/Services/Navigation/QEMNavigationServices.h"

int32_t OngoingCallMetricNumberOfCalls(int64_t numberOfCalls) {
  if (numberOfCalls > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (numberOfCalls < 0) return 0;
  return static_cast<int32_t>(numberOfCalls);
}

OngoingCallMonitorImpl::OngoingCallMonitorImpl(
    std::shared_ptr<OIVNavigationService> navigationService,
    std::shared_ptr<ongoing_call_deps::QEMVandleBramwispLogTransformerService> logTransformer,
    std::shared_ptr<OngoingCallServices> services)
    : navigationService_(std::move(navigationService)),
      logTransformer_(std::move(logTransformer)),
      services_(std::move(services)),
      ongoingCallStatePublisher_(std::make_shared<reactive::CurrentValueSubject<OngoingCallState>>(
          OngoingCallState::noCall)) {}

std::shared_ptr<OngoingCallMonitorImpl> OngoingCallMonitorImpl::create(
    std::shared_ptr<OIVAccountsService> accountsService, std::shared_ptr<OIVNavigationService> navigationService,
    std::shared_ptr<ongoing_call_deps::QEMVandleBramwispLogTransformerService> logTransformer,
    std::shared_ptr<OngoingCallServices> services) {
  auto monitor = std::make_shared<OngoingCallMonitorImpl>(std::move(navigationService), std::move(logTransformer),
                                                          std::move(services));
  if (monitor->logTransformer_) monitor->logTransformer_->addGuestMetricExtensionWriter(monitor);
  monitor->accountListChannel_ =
      PHSSelectorChannel::channelWithTargetMainQueue(monitor, &OngoingCallMonitorImpl::onAccountListUpdatedWithEvent);
  if (accountsService) {
    accountsService->subscribeToAccountListUpdatesWithChannel(monitor->accountListChannel_);
  } else {
    EUK_LOG_ERROR("OngoingCallMonitor: no accounts service; account changes will not end the call.");
  }
  return monitor;
}

OngoingCallMonitorImpl::~OngoingCallMonitorImpl() {
  if (logTransformer_) logTransformer_->removeGuestMetricExtensionWriter(this);
}

CallContextRef OngoingCallMonitorImpl::ongoingCallContext() const {
  return ongoingCallInfo_ ? ongoingCallInfo_->callContext : nullptr;
}

VideoCallViewControllerRef OngoingCallMonitorImpl::ongoingCallViewController() const {
  return ongoingCallInfo_ ? ongoingCallInfo_->viewController : nullptr;
}

std::shared_ptr<reactive::Publisher<OngoingCallState>> OngoingCallMonitorImpl::ongoingCallState() {
  if (!ongoingCallState_) {
    ongoingCallState_ = std::make_shared<ongoing_call::RemoveDuplicates<OngoingCallState>>(ongoingCallStatePublisher_);
  }
  return ongoingCallState_;
}

// --- The ongoing call ---

void OngoingCallMonitorImpl::setOngoingCallInfo(std::optional<CallInfo> callInfo) {
  std::optional<CallInfo> previous = std::move(ongoingCallInfo_);
  ongoingCallInfo_ = std::move(callInfo);
  ongoingCallInfoDidChange(previous);
}

void OngoingCallMonitorImpl::ongoingCallInfoDidChange(const std::optional<CallInfo>& previous) {
  const CallContextRef previousContext = previous ? previous->callContext : nullptr;
  const CallContextRef newContext = ongoingCallContext();
  if (!previousContext && !newContext) return;
  if (previousContext && newContext && previousContext->callID()->isEqual(*newContext->callID())) return;

  EUK_LOG_INFO("OngoingCallMonitor: New ongoingCallInfo has callID: %@",
               newContext ? newContext->callID()->description() : std::string("nil"));
  if (previousContext) {
    previousContext->removeSubscriber(this);
    if (auto callState = services_->callState(*previousContext)) callState->removeSubscriber(this);
  }
  if (newContext) {
    const TUOCallIDRef callID = newContext->callID();
    newContext->addSubscriber<CallLeftEvent>(
        shared_from_this(),
        [callID](const std::shared_ptr<OngoingCallMonitorImpl>& self, const std::shared_ptr<const CallLeftEvent>& event) {
          self->handleCallLeft(callID, event);
        });
    ++numberOfCalls_;
  }
  ongoingCallDidChange_.publish(newContext);
}

void OngoingCallMonitorImpl::handleCallLeft(const TUOCallIDRef& callID,
                                            const std::shared_ptr<const CallLeftEvent>& event) {
  if (ongoingCallInfo_ && ongoingCallInfo_->callContext->callID()->isEqual(*callID)) {
    if (ongoingCallInfo_->viewController) ongoingCallInfo_->viewController->callDidLeave(event);
    setOngoingCallInfo(std::nullopt);
  }
  updateCombinedState();
}

void OngoingCallMonitorImpl::videoCallWillStart(const CallContextRef& callContext,
                                                const VideoCallViewControllerRef& callViewController) {
  EUK_LOG_INFO("OngoingCallMonitor: Video call will start.");
  if (!callContext) return;
  const CallContextStatus status = callContext->status();
  if (status == CallContextStatus::joined) {
    clearGreenroomCallIfItIs(*callContext);
    setOngoingCallInfo(CallInfo{callContext, callViewController});
    updateCombinedState();
    return;
  }
  if (status > CallContextStatus::joined) return;

  auto callState = services_->callState(*callContext);
  if (!callState) {
    EUK_LOG_ERROR("OngoingCallMonitor: no call state for the starting call; it will not become the ongoing call.");
    return;
  }
  std::weak_ptr<CallContext> weakContext = callContext;
  std::weak_ptr<VideoCallViewController> weakScreen = callViewController;
  callState->addSubscriber<CallStatusChangedEvent>(
      shared_from_this(), [weakContext, weakScreen](OngoingCallMonitorImpl& self, const CallStatusChangedEvent& event) {
        auto context = weakContext.lock();
        auto screen = weakScreen.lock();
        if (context && screen) {
          if (event.callStatus() == CallContextStatus::left) {
            self.clearGreenroomCallIfItIs(*context);
          } else if (event.callStatus() == CallContextStatus::joined) {
            self.setOngoingCallInfo(CallInfo{context, screen});
            self.clearGreenroomCallIfItIs(*context);
          }
        }
        self.updateCombinedState();
      });
}

// --- The pre-join call and the combined state ---

void OngoingCallMonitorImpl::setGreenroomCallContext(const CallContextRef& callContext) {
  assignGreenroomCallContext(callContext);
  updateCombinedState();
}

void OngoingCallMonitorImpl::assignGreenroomCallContext(const CallContextRef& callContext) {
  greenroomCallContext_ = callContext;
  greenroomCallDidChange_.publish(greenroomCallContext_.lock());
}

void OngoingCallMonitorImpl::clearGreenroomCallIfItIs(const CallContext& callContext) {
  auto greenroom = greenroomCallContext_.lock();
  if (greenroom && greenroom->callID()->isEqual(*callContext.callID())) assignGreenroomCallContext(nullptr);
}

void OngoingCallMonitorImpl::updateCombinedState() {
  ongoingCallStatePublisher_->send(
      OngoingCallStateFor(greenroomCallContext_.lock() != nullptr, ongoingCallContext() != nullptr));
}

// --- Bringing the call back ---

std::shared_ptr<ImpressionReporter> OngoingCallMonitorImpl::impressionReporter() {
  auto context = ongoingCallContext();
  if (!context) {
    EUK_LOG_ERROR("OngoingCallMonitorImpl: No callContext to fetch impressionReporter.");
    return nullptr;
  }
  return services_->impressionReporter(*context);
}

void OngoingCallMonitorImpl::presentCallViewController(std::function<void()> completion) {
  auto screen = ongoingCallViewController();
  if (!screen) {
    IN_CALL_RESUMABLE_ASSERT("callViewController is nil");
    return;
  }
  if (screen->presentingViewController()) {
    IN_CALL_RESUMABLE_ASSERT("callViewController is already on navigation stack");
    return;
  }
  screen->willPresentAgain();
  auto builder = OIVNavigationOptions::builder();
  builder->setModal(true);
  if (completion) builder->setCompletionBlock(std::move(completion));
  if (navigationService_) {
    navigationService_->navigateToViewController(screen, builder->build());
  } else {
    EUK_LOG_ERROR("OngoingCallMonitor: no navigation service to present the call.");
  }
  if (auto reporter = impressionReporter()) reporter->reportImpression(kVoskQemActiveCallExpanded);
}

// --- Is this the ongoing call ---

bool OngoingCallMonitorImpl::isOngoingCall(const ConferenceIdentifier& identifier, const EUKAccountIDRef& accountID) {
  auto context = ongoingCallContext();
  if (!context || !accountID) return false;
  if (context->accountID()->identifier() != accountID->identifier()) return false;
  return MeetingSpaceUtil::isSameMeeting(*context, identifier, accountID, *services_);
}

// --- Account changes and metrics ---

void OngoingCallMonitorImpl::onAccountListUpdatedWithEvent(const PHSMessage& message) {
  const OIVAccountListUpdatedEvent* event = OIVAccountListUpdatedEventFromMessage(message);
  if (!event) {
    EUK_LOG_ERROR("OngoingCallMonitor: account-list message without an event ignored.");
    return;
  }
  // A removed account cannot carry its call on either: its registry scope
  // and credentials are gone.
  const bool deactivated = event->type() == OIVAccountListUpdateTypeAccountsDeactivated;
  const bool removed = event->type() == OIVAccountListUpdateTypeAccountsRemoved;
  if (!deactivated && !removed) return;
  auto context = ongoingCallContext();
  if (!context || CallContextStatusIsLeavingOrLeft(context->status())) return;
  for (const auto& account : event->accounts()) {
    if (account && account->accountId() && account->accountId()->isEqual(*context->accountID())) {
      if (deactivated) {
        EUK_LOG_INFO("OngoingCallMonitor: Leaving call because account was deactivated.");
      } else {
        EUK_LOG_INFO("OngoingCallMonitor: Leaving call because account was removed.");
      }
      context->leave(kOngoingCallLeaveReasonLocalDeviceEnded);
      return;
    }
  }
}

void OngoingCallMonitorImpl::writeToQemMetricExtension(ongoing_call_deps::QemMetricExtension& extension) {
  auto context = ongoingCallContext();
  extension.voskApp.setIsCurrentlyInACall(context && context->status() == CallContextStatus::joined);
  extension.voskApp.setNumberOfCalls(OngoingCallMetricNumberOfCalls(numberOfCalls_));
}

// --- Registry ---

std::shared_ptr<OngoingCallMonitorImpl> OngoingCallMonitorImplMake(SRLRegistry& registry) {
  const SRLScopeTagSet none;
  auto accounts = std::static_pointer_cast<OIVAccountsService>(
      registry.internalOptionalService(&SRLAPIRecord<OIVAccountsService>, none));
  auto navigation = std::static_pointer_cast<OIVNavigationService>(
      registry.internalOptionalService(&SRLAPIRecord<OIVNavigationService>, none));
  auto transformer = std::static_pointer_cast<ongoing_call_deps::QEMVandleBramwispLogTransformerService>(
      registry.internalOptionalService(&SRLAPIRecord<ongoing_call_deps::QEMVandleBramwispLogTransformerService>, none));
  return OngoingCallMonitorImpl::create(std::move(accounts), std::move(navigation), std::move(transformer),
                                        OngoingCallRegistryServices());
}

void TUOAddOngoingCallMonitorBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<OngoingCallMonitor, OngoingCallMonitorImpl>();
}

std::shared_ptr<OngoingCallMonitor> SRLRegistryResolveOngoingCallMonitor() {
  return SRLOptionalService<OngoingCallMonitor>();
}
