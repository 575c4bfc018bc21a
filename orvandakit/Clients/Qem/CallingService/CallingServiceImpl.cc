#include "orvandakit/Clients/Qem/CallingService/CallingServiceImpl.h"

#include <chrono>
#include <utility>

#include "app/Concurrency/ProgrammingError.h"
#include "app/Logging/EUKLog.h"
#include "orvandakit/Clients/Qem/CallingService/CallingSources.h"
#include "orvandakit/Clients/Qem/CallingService/QEMCallingError.h"
#include "orvandakit/Common/Localization/LocalizedString.h"
#include "orvandakit/Services/InCall/InCallAssert.h"
#include "orvandakit/Services/UserPermissionService/UserPermissionService.h"
#include "platform/dispatch/DispatchQueue.h"
#include "protos/wire/call_log.pb.h"

namespace {

using calling_service_deps::MediaPermission;
using Source = ConferenceIdentifier::Source;

constexpr int64_t kMailHostAppIdentifier = 4;
constexpr int64_t kMeetingProductAppIdentifier = 2;
constexpr int64_t kSiblingCallingAppIdentifier = 5;
constexpr int64_t kCallingCapabilityRing = 1;
constexpr int64_t kSnackbarCategory = 2;
// "LocalDeviceEnded".
constexpr uint64_t kLeaveReasonLocalDeviceEnded = 27;
constexpr auto kCapabilityUpdateDelay = std::chrono::seconds(2);

platform::dispatch::QueuePtr mainQueue() { return platform::dispatch::DispatchQueue::main(); }

// The host's texts name their one argument "%1$@".
std::string formatWithProductName(std::string text, const std::string& productName) {
  for (const char* placeholder : {"%1$@", "%@"}) {
    const auto at = text.find(placeholder);
    if (at != std::string::npos) return text.replace(at, std::char_traits<char>::length(placeholder), productName);
  }
  return text;
}

bool isOutgoingRing(const ConferenceIdentifier& identifier) {
  return std::holds_alternative<ConferenceIdentifier::OutgoingRing>(identifier.value());
}

bool isAudioCall(const ConferenceIdentifier& identifier) {
  const auto* ring = std::get_if<ConferenceIdentifier::OutgoingRing>(&identifier.value());
  return ring && ring->isAudioCall;
}

}  // namespace

std::shared_ptr<CallingServiceImpl> CallingServiceImpl::make(EUKAccountIDRef accountID,
                                                             std::shared_ptr<Dependencies> deps) {
  if (!accountID) vantrel::fatalProgrammingError("accountID is required to construct CallingServiceImpl");
  std::shared_ptr<CallingServiceImpl> service(new CallingServiceImpl(std::move(accountID), std::move(deps)));
  service->weakSelf_ = service;
  service->setupSubscriptions();
  return service;
}

CallingServiceImpl::CallingServiceImpl(EUKAccountIDRef accountID, std::shared_ptr<Dependencies> deps)
    : accountID_(std::move(accountID)), deps_(std::move(deps)) {}

CallingServiceImpl::~CallingServiceImpl() { cancelPendingCapabilityUpdate(); }

void CallingServiceImpl::setupSubscriptions() {
  auto self = weakSelf_.lock();
  if (!self) return;
  if (auto monitor = deps_->ongoingCallMonitor()) {
    std::weak_ptr<CallingServiceImpl> weak = self;
    monitor->ongoingCallDidChange().subscribe(weak, [weak](const CallContextRef& callContext) {
      auto service = weak.lock();
      if (!service) return;
      std::shared_ptr<QEMCallContext> hostContext;
      if (callContext) hostContext = std::make_shared<QEMCallContext>(callContext->callID()->uuid().toString());
      service->publishEvent(std::make_shared<const QEMCallContextDidChangeEvent>(std::move(hostContext)));
    });
  }
  if (auto permissions = deps_->userPermissionPublisher()) {
    permissions->addSubscriber<UserPermissionsChangedEvent>(
        self, [](CallingServiceImpl& service, const UserPermissionsChangedEvent&) {
          service.updateCallingCapabilitiesSharedSettings();
        });
  }
  if (auto lifecycle = deps_->appLifecyclePublisher()) {
    lifecycle->addSubscriber<calling_service_deps::AppDidBecomeActiveEvent>(
        self, [](CallingServiceImpl& service, const calling_service_deps::AppDidBecomeActiveEvent&) {
          service.updateCallingCapabilitiesSharedSettings();
        });
  }
}

bool CallingServiceImpl::isCapableOfDirectQemCalling() const {
  return deps_->appIdentifier() == kMailHostAppIdentifier;
}

bool CallingServiceImpl::isOutgoingRingingSupported() const {
  if (!isCapableOfDirectQemCalling()) return false;
  return deps_->userMayCreateMeetingSpace().value_or(false);
}

bool CallingServiceImpl::isOutgoingRingingDisabled() const { return deps_->isOutgoingRingingDisabled(); }

std::string CallingServiceImpl::upgradeURL() const { return deps_->upgradeURL(); }

bool CallingServiceImpl::isCallOngoing() const {
  auto monitor = deps_->ongoingCallMonitor();
  return monitor && monitor->ongoingCallContext() != nullptr;
}

void CallingServiceImpl::leaveOngoingCall() {
  auto monitor = deps_->ongoingCallMonitor();
  if (!monitor) return;
  if (auto callContext = monitor->ongoingCallContext()) callContext->leave(kLeaveReasonLocalDeviceEnded);
}

void CallingServiceImpl::cancelPendingCapabilityUpdate() {
  if (updateCallingCapabilitiesDelayedTask_) *updateCallingCapabilitiesDelayedTask_ = true;
  updateCallingCapabilitiesDelayedTask_.reset();
}

void CallingServiceImpl::updateCallingCapabilitiesSharedSettings() {
  if (!isCapableOfDirectQemCalling()) return;
  auto capabilities = deps_->callingCapabilityService();
  if (!capabilities) {
    IN_CALL_RESUMABLE_ASSERT("Unable to find CallingCapabilityService.");
    return;
  }
  cancelPendingCapabilityUpdate();
  auto cancelled = std::make_shared<bool>(false);
  updateCallingCapabilitiesDelayedTask_ = cancelled;
  std::weak_ptr<CallingServiceImpl> weak = weakSelf_;
  mainQueue()->after(kCapabilityUpdateDelay, [weak, cancelled, capabilities] {
    auto service = weak.lock();
    if (!service || *cancelled) return;
    const bool ringing = service->isOutgoingRingingSupported() && !service->isOutgoingRingingDisabled() &&
                         service->deps_->hasActiveAccountWithId(service->accountID_);
    if (ringing) {
      capabilities->addCallingCapability(kCallingCapabilityRing);
    } else {
      capabilities->removeCallingCapability(kCallingCapabilityRing);
    }
    service->updateCallingCapabilitiesDelayedTask_.reset();
  });
}

void CallingServiceImpl::removeCallingCapabilitiesSharedSettings() {
  if (!isCapableOfDirectQemCalling()) return;
  auto capabilities = deps_->callingCapabilityService();
  if (!capabilities) {
    IN_CALL_RESUMABLE_ASSERT("Unable to find CallingCapabilityService.");
    return;
  }
  cancelPendingCapabilityUpdate();
  capabilities->removeCallingCapability(kCallingCapabilityRing);
}

YOXPromisePtr CallingServiceImpl::placeCall(std::shared_ptr<const QEMCallingResolveInfo> resolveInfo,
                                            std::shared_ptr<const QEMCallingOptions> options) {
  auto hostPromise = YOXPromise::create();
  auto inner = placeCallPromise(std::move(resolveInfo), std::move(options), std::nullopt);
  inner.then(mainQueue(), [hostPromise](const VoskCallRef& call) { hostPromise->resolve(std::any(call)); });
  inner.catchError(mainQueue(), [hostPromise](const Error& error) { hostPromise->reject(error); });
  inner.onCancel(mainQueue(), [hostPromise] { hostPromise->cancel(); });
  return hostPromise;
}

YOXPromisePtr CallingServiceImpl::placeCall(std::shared_ptr<const QEMCallingResolveInfo> resolveInfo,
                                            std::shared_ptr<const QEMCallingOptions> options,
                                            const std::string& uuid) {
  auto hostPromise = YOXPromise::create();
  auto inner = placeCallPromise(std::move(resolveInfo), std::move(options), uuid);
  inner.then(mainQueue(), [hostPromise](const VoskCallRef& call) { hostPromise->resolve(std::any(call)); });
  inner.catchError(mainQueue(), [hostPromise](const Error& error) { hostPromise->reject(error); });
  inner.onCancel(mainQueue(), [hostPromise] { hostPromise->cancel(); });
  return hostPromise;
}

Promise<VoskCallRef> CallingServiceImpl::placeCallPromise(std::shared_ptr<const QEMCallingResolveInfo> resolveInfo,
                                                          std::shared_ptr<const QEMCallingOptions> options,
                                                          std::optional<std::string> uuid) {
  const int64_t appIdentifier = deps_->appIdentifier();
  if (deps_->isTrampolineForced() && appIdentifier == kMeetingProductAppIdentifier) {
    return Promise<VoskCallRef>::withError(QEMCallingError(QEMCallingErrorCode::refused));
  }
  if (appIdentifier == kSiblingCallingAppIdentifier) {
    auto activeCalls = deps_->activeCallMonitor();
    if (activeCalls && activeCalls->hasAnyActiveCall()) {
      return Promise<VoskCallRef>::withError(QEMCallingError(QEMCallingErrorCode::refused));
    }
    if (!activeCalls) {
      IN_CALL_RESUMABLE_ASSERT(
          "CallingService: The active call monitor service is not available while running inside the calling app.");
    }
  }
  std::any performanceContext = deps_->guestAppWillNavigate();
  std::weak_ptr<CallingServiceImpl> weak = weakSelf_;
  auto identifier = conferenceIdentifier(resolveInfo, *options, uuid);
  auto permitted = identifier.thenChain(mainQueue(), [weak](const ConferenceIdentifier& identifier) {
    auto service = weak.lock();
    if (!service) return Promise<ConferenceIdentifier>();  // dropped: never settles
    if (!isOutgoingRing(identifier)) return Promise<ConferenceIdentifier>::withValue(identifier);
    return service->requestPermissions(identifier).then(mainQueue(), [identifier](const Void&) { return identifier; });
  });
  auto call = permitted.then(mainQueue(), [weak, resolveInfo, performanceContext, options](
                                              const ConferenceIdentifier& identifier) -> VoskCallRef {
    auto service = weak.lock();
    if (!service) throw QEMCallingError(QEMCallingErrorCode::unused);
    return service->makeCall(identifier, resolveInfo, performanceContext, options);
  });
  call.catchError(mainQueue(), [weak, performanceContext](const Error& error) {
    if (auto service = weak.lock()) service->handleFailure(error, performanceContext);
  });
  return call;
}

void CallingServiceImpl::handleFailure(const Error& error, const std::any& performanceContext) {
  EUK_LOG_ERROR("CallingService: Error attempting to make a call: %@", error.description());
  if (performanceContext.has_value()) deps_->guestAppDidFailToPresent(performanceContext);
  const bool isCallingError = error.domain() == kQEMCallingErrorDomain;
  const auto code = static_cast<QEMCallingErrorCode>(error.code());
  if (isCallingError && (code == QEMCallingErrorCode::multipleContacts || code == QEMCallingErrorCode::unused)) return;
  if (isCallingError && code == QEMCallingErrorCode::microphonePermissionRequired) {
    deps_->showSnackbar(
        formatWithProductName(orvandakit::localizedString("UserInputMedia_microphonePermissionRequired",
                                                          "To make calls, %1$@ needs permission to use your mic. "
                                                          "Grant this permission in Settings."),
                              deps_->productName()),
        kSnackbarCategory);
    return;
  }
  if (isCallingError && code == QEMCallingErrorCode::cameraPermissionRequired) {
    deps_->showSnackbar(
        formatWithProductName(orvandakit::localizedString("UserInputMedia_cameraPermissionRequired",
                                                          "To make video calls, %1$@ needs permission to use your "
                                                          "camera. Grant this permission in Settings."),
                              deps_->productName()),
        kSnackbarCategory);
    return;
  }
  deps_->showCallFailureAlert();
}

bool CallingServiceImpl::isOngoingCallUUID(const std::optional<std::string>& uuid) const {
  if (!uuid) return false;
  auto monitor = deps_->ongoingCallMonitor();
  auto ongoing = monitor ? monitor->ongoingCallContext() : nullptr;
  if (!ongoing) return false;
  const auto given = MeetingUUID::fromString(*uuid);
  return given && *given == ongoing->callID()->uuid();
}

Promise<ConferenceIdentifier> CallingServiceImpl::conferenceIdentifier(
    const std::shared_ptr<const QEMCallingResolveInfo>& resolveInfo, const QEMCallingOptions& options,
    const std::optional<std::string>& uuid) {
  const bool audioCall = options.callType() == QEMCallingOptions::kCallTypeAudio;
  if (auto contacts = std::dynamic_pointer_cast<const QEMCallingContactResolveInfo>(resolveInfo)) {
    if (!contacts->conversationID()) {
      IN_CALL_RESUMABLE_ASSERT("Unexpected. Call cannot start without `conversationID`.");
      return Promise<ConferenceIdentifier>::withError(QEMCallingError(QEMCallingErrorCode::invalidResolveInfo));
    }
    if (contacts->contacts().size() > 1) {
      IN_CALL_RESUMABLE_ASSERT("Attempted to start a Qem call with multiple participants.");
      return Promise<ConferenceIdentifier>::withError(QEMCallingError(QEMCallingErrorCode::multipleContacts));
    }
    if (contacts->contacts().empty() || !contacts->contacts()[0]) {
      return Promise<ConferenceIdentifier>::withError(QEMCallingError(QEMCallingErrorCode::noContacts));
    }
    const QEMCallingContact& contact = *contacts->contacts()[0];
    std::optional<std::string> displayName = contact.displayName();
    if (!displayName) displayName = contact.firstName();
    if (!displayName) displayName = contact.email();
    ConferenceIdentifier::OutgoingRing ring{
        CallParticipant(contact.tumoID().value_or(""), displayName, contact.firstName(), std::nullopt),
        calling_service::sourceForStartUpEventCode(options.startUpEventCode()), *contacts->conversationID(),
        audioCall, !audioCall && isOngoingCallUUID(uuid)};
    Promise<ConferenceIdentifier> result;
    mainQueue()->async([result, ring = std::move(ring)] { result.resolve(ConferenceIdentifier(ring)); });
    return result;
  }
  if (auto meeting = std::dynamic_pointer_cast<const QEMMeetingCodeResolveInfo>(resolveInfo)) {
    std::shared_ptr<const UtmParameter> utm;
    if (const auto& host = meeting->utmParameter()) {
      auto message = std::make_shared<UtmParameter>();
      if (host->utmSource()) message->set_utm_source(*host->utmSource());
      if (host->utmMedium()) message->set_utm_medium(*host->utmMedium());
      if (host->utmCampaign()) message->set_utm_campaign(*host->utmCampaign());
      if (host->utmTerm()) message->set_utm_term(*host->utmTerm());
      if (host->utmContent()) message->set_utm_content(*host->utmContent());
      utm = std::move(message);
    }
    constexpr int64_t kRejoinFromCallLogSource = 5;
    ConferenceIdentifier::MeetingCode code;
    code.code = meeting->meetingCode();
    code.source = calling_service::sourceForMeetingCodeSource(meeting->source());
    code.conversationID = meeting->conversationID();
    code.inviterTumoID = meeting->inviterTumoID();
    code.allowTreatAsAlias = meeting->allowTreatAsAlias();
    code.utmParameter = std::move(utm);
    code.unmuteVideoOnRejoin = !audioCall && meeting->source() == kRejoinFromCallLogSource && isOngoingCallUUID(uuid);
    return Promise<ConferenceIdentifier>::withValue(ConferenceIdentifier(std::move(code)));
  }
  if (std::dynamic_pointer_cast<const QEMNewMeetingResolveInfo>(resolveInfo)) {
    return Promise<ConferenceIdentifier>::withValue(ConferenceIdentifier(ConferenceIdentifier::NewMeeting{}));
  }
  if (auto sharing = std::dynamic_pointer_cast<const QEMLiveSharingMeetingResolveInfo>(resolveInfo)) {
    return Promise<ConferenceIdentifier>::withValue(ConferenceIdentifier(
        ConferenceIdentifier::LiveSharing{sharing->meetingCode(), sharing->liveSharingSourceBundleID()}));
  }
  return Promise<ConferenceIdentifier>::withError(QEMCallingError(QEMCallingErrorCode::invalidResolveInfo));
}

Promise<Void> CallingServiceImpl::requestPermissions(const ConferenceIdentifier& identifier) {
  const std::string product = deps_->productName();
  auto microphone = deps_->requestAccess(
      MediaPermission::microphone,
      formatWithProductName(orvandakit::localizedString("Settings_micPermissionDeniedMessage",
                                                        "Go to Settings and give %@ access to your microphone so "
                                                        "you can make and receive calls"),
                            product),
      formatWithProductName(orvandakit::localizedString("Settings_micPermissionDeniedTitle", "Use %@ for calling"),
                            product));
  const bool audioOnly = isAudioCall(identifier);
  std::weak_ptr<CallingServiceImpl> weak = weakSelf_;
  return microphone
      .flatMapResult(mainQueue(),
                 [](const AsyncResult<int64_t>& result) -> Promise<Void> {
                   if (!result.isSuccess()) {
                     EUK_LOG_ERROR("CallingService: Error requesting microphone access: %@",
                                   result.error().description());
                     return Promise<Void>::withError(QEMCallingError(QEMCallingErrorCode::permissionRequestFailed));
                   }
                   if (result.value() != calling_service_deps::kPermissionAuthorized) {
                     EUK_LOG_ERROR("CallingService: No microphone access.");
                     return Promise<Void>::withError(
                         QEMCallingError(QEMCallingErrorCode::microphonePermissionRequired));
                   }
                   return Promise<Void>::resolved();
                 })
      .thenChain(mainQueue(), [weak, audioOnly, product](const Void&) {
        auto service = weak.lock();
        if (audioOnly || !service) return Promise<Void>::resolved();
        auto camera = service->deps_->requestAccess(
            MediaPermission::camera,
            formatWithProductName(orvandakit::localizedString("Settings_cameraPermissionDeniedMessage",
                                                              "Go to Settings and give %@ access to your camera so "
                                                              "you can make video calls"),
                                  product),
            formatWithProductName(
                orvandakit::localizedString("Settings_cameraPermissionDeniedTitle", "Use %@ for calling"), product));
        return camera.flatMapResult(mainQueue(), [](const AsyncResult<int64_t>& result) -> Promise<Void> {
          if (!result.isSuccess()) {
            EUK_LOG_ERROR("CallingService: Error requesting camera access: %@", result.error().description());
            return Promise<Void>::withError(QEMCallingError(QEMCallingErrorCode::permissionRequestFailed));
          }
          if (result.value() != calling_service_deps::kPermissionAuthorized) {
            EUK_LOG_ERROR("CallingService: No camera access.");
            return Promise<Void>::withError(QEMCallingError(QEMCallingErrorCode::cameraPermissionRequired));
          }
          return Promise<Void>::resolved();
        });
      });
}

VoskCallRef CallingServiceImpl::makeCall(const ConferenceIdentifier& identifier,
                                         const std::shared_ptr<const QEMCallingResolveInfo>& resolveInfo,
                                         std::any performanceContext,
                                         const std::shared_ptr<const QEMCallingOptions>& options) {
  auto call = std::make_shared<VoskCall>(resolveInfo);
  VideoCallProvider::StartDate startDate;
  if (auto meeting = std::dynamic_pointer_cast<const QEMMeetingCodeResolveInfo>(resolveInfo)) {
    startDate = meeting->startDate();
  }
  auto provider = deps_->videoCallProvider();
  if (!provider) {
    EUK_LOG_ERROR("CallingService: New call was canceled: %@", "no video call provider");
    call->setError(QEMCallingError(QEMCallingErrorCode::invalidResolveInfo));
    return call;
  }
  auto screen = provider->joinVideoConference(identifier, std::move(performanceContext), true, startDate);
  std::weak_ptr<CallingServiceImpl> weak = weakSelf_;
  screen.then(mainQueue(), [weak, options](const platform::ui::ViewController::Ptr& controller) {
    if (auto service = weak.lock()) service->presentCallViewController(controller, options);
  });
  screen.catchError(mainQueue(), [call](const Error& error) {
    EUK_LOG_INFO("CallingService: New call was canceled: %@", error.localizedDescription());
    call->setError(error);
  });
  return call;
}

void CallingServiceImpl::presentCallViewController(const platform::ui::ViewController::Ptr& controller,
                                                   const std::shared_ptr<const QEMCallingOptions>& options) {
  if (!controller) return;
  const bool animated = options->transitionType() != QEMCallingOptions::kTransitionTypeNotAnimated;
  if (controller->presentingViewController()) {
    if (!deps_->isViewControllerVisible(controller) || controller->isBeingDismissed()) {
      deps_->navigateToViewController(controller, animated);
    }
    return;
  }
  std::weak_ptr<CallingServiceImpl> weak = weakSelf_;
  auto navigate = [weak, controller, animated] {
    if (auto service = weak.lock()) service->deps_->navigateToViewController(controller, animated);
  };
  if (deps_->isCallScreenInNavigation()) {
    deps_->popToRootViewController(navigate);
    auto monitor = deps_->ongoingCallMonitor();
    if (auto ongoing = monitor ? monitor->ongoingCallContext() : nullptr) deps_->setVideoCallNotVisible(ongoing);
    return;
  }
  deps_->closeAllModalViewControllers(navigate);
}
