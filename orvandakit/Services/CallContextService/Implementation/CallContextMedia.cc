// The call context's media side: the audio state its delegate decides, the
// capture mute rules, and the cloud or mobile denoiser.

#include <algorithm>

#include "app/Logging/EUKLog.h"
#include "orvandakit/Services/CallContextService/Implementation/CallContextImpl.h"
#include "orvandakit/Services/ImpressionService/ImpressionService.h"
#include "platform/dispatch/DispatchQueue.h"
#include "tolvaneskit/Call/BOJTolvaneCallEvents.h"

namespace {

constexpr int32_t kCloudDenoiserRejected = 1;
constexpr int32_t kCloudDenoiserOn = 2;
constexpr int32_t kCloudDenoiserOff = 3;
constexpr int32_t kImpressionDenoiserRejected = 6643;
constexpr int32_t kImpressionUseCloudDenoiser = 8980;
constexpr int32_t kImpressionDenoiserAllowedByOwner = 8761;

std::string disabledReasonName(DenoiserState::DisabledReason reason) {
  switch (reason) {
    case DenoiserState::DisabledReason::unavailable:
      return "unavailable";
    case DenoiserState::DisabledReason::encryptedMeeting:
      return "encryptedMeeting";
    case DenoiserState::DisabledReason::audioScreenShare:
      return "audioScreenShare";
    case DenoiserState::DisabledReason::manuallyDisabled:
      return "manuallyDisabled";
  }
  return "unknown";
}

// The denoiser is withheld because the meeting is encrypted.
bool isCloudDenoiserDisabledForEncryption(const call_context_deps::LocalParticipantPrivileges& privileges) {
  const auto reasons = privileges.disabledReasons(Privilege::canUseCloudDenoiser);
  return std::find(reasons.begin(), reasons.end(), PrivilegeDisabledReason::encryptedMeeting) != reasons.end();
}

}  // namespace

void CallContextImpl::updateAudioState() {
  auto delegate = delegate_.lock();
  const AudioState state = delegate ? delegate->audioStateForCallContext(*this) : AudioState::disabled;
  const std::string name(AudioStateName(state));
  EUK_LOG_INFO("CallContext: Updating audio state to %@", name);
  auto main = platform::dispatch::DispatchQueue::main();
  deps_.meeting->setAudioState(state)
      .then(main, [name](const Void&) { EUK_LOG_INFO("CallContext: Successfully updated audio state to %@", name); })
      .catchError(main, [name](const Error&) { EUK_LOG_ERROR("CallContext: Failed to update audio state to %@", name); });
}

void CallContextImpl::applyAudioCaptureMute() {
  const bool enabled = deps_.avMuteState && deps_.avMuteState->isAudioEnabled() && !isCompanion();
  deps_.meeting->setAudioMuted(!enabled);
}

void CallContextImpl::updateVideoState() {
  const CallContextStatus current = status();
  if (!(current == CallContextStatus::joined || (current == CallContextStatus::joining && !isInGreenRoom()))) return;
  const bool fromCamera = deps_.avMuteState && deps_.avMuteState->isVideoUnmutedFromCamera();
  EUK_LOG_INFO("CallContext: updating video state to %@", std::string(fromCamera ? "unmuted" : "muted"));
  if (fromCamera && !deps_.meeting->videoCapture()) {
    deps_.meeting->createVideoCapture();
    observeCameraPermission();
  }
  if (deps_.meeting->videoCapture()) {
    const bool muted = fromCamera ? isCompanion() : true;
    deps_.meeting->setVideoMuted(muted);
    EUK_LOG_INFO("CallContext: video capture is muted: %@", std::string(muted ? "true" : "false"));
  }
}

void CallContextImpl::observeCameraPermission() {
  const auto& permissions = deps_.permissionManager;
  if (!permissions ||
      permissions->permissionStatus(call_context_deps::kPermissionResourceCamera) !=
          call_context_deps::kPermissionStatusNotDetermined) {
    return;
  }
  auto capture = deps_.meeting->videoCapture();
  auto publisher = std::dynamic_pointer_cast<PSPublisher>(capture);
  if (!publisher || cameraPermissionSource_.lock() == capture) return;
  cameraPermissionSource_ = capture;
  publisher->addSubscriber<call_context_deps::VideoCaptureCameraPermissionsChangedEvent>(
      shared_from_this(), [](CallContextImpl& c, const call_context_deps::VideoCaptureCameraPermissionsChangedEvent&) {
        if (c.deps_.permissionManager) {
          c.deps_.permissionManager->publishEvent(
              std::make_shared<call_context_deps::PermissionsChangedEvent>(call_context_deps::kPermissionResourceCamera));
        }
      });
}

// ---- Denoiser ----

void CallContextImpl::applyDenoiser() {
  if (deps_.audioDenoiserManager && deps_.audioDenoiserManager->useMobileDenoiser()) {
    deps_.meeting->setMobileDenoiserEnabled(denoiserManuallyEnabled_);
  } else {
    deps_.meeting->setCloudDenoiserEnabled(denoiserAutomaticallyDisabledReason_ ? false : denoiserManuallyEnabled_);
  }
}

void CallContextImpl::setCloudDenoiserEnabled(bool enabled) {
  if (deps_.denoiserSettings) deps_.denoiserSettings->setCloudDenoiserSettingEnabled(enabled);
  denoiserManuallyEnabled_ = enabled;
  applyDenoiser();
}

void CallContextImpl::setCloudDenoiserDisabledOverride(DenoiserState::DisabledReason reason) {
  if (denoiserAutomaticallyDisabledReason_ == reason) return;
  EUK_LOG_INFO("CallContext: setting cloud denoiser override %@", disabledReasonName(reason));
  denoiserAutomaticallyDisabledReason_ = reason;
  applyDenoiser();
}

void CallContextImpl::removeCloudDenoiserDisabledOverride() {
  if (!denoiserAutomaticallyDisabledReason_) return;
  EUK_LOG_INFO("CallContext: removing cloud denoiser override");
  denoiserAutomaticallyDisabledReason_.reset();
  applyDenoiser();
}

DenoiserState CallContextImpl::denoiserState() const {
  using Reason = DenoiserState::DisabledReason;
  const auto& privileges = deps_.privileges;
  if (privileges && !privileges->hasPrivilege(Privilege::canUseCloudDenoiser) &&
      isCloudDenoiserDisabledForEncryption(*privileges)) {
    return DenoiserState::disabled(Reason::encryptedMeeting);
  }
  const bool settingEnabled = deps_.denoiserSettings && deps_.denoiserSettings->isCloudDenoiserSettingEnabled();
  if (currentCloudDenoiserState_ == true) return DenoiserState::enabled();
  if (currentCloudDenoiserState_ == false) {
    if (denoiserAutomaticallyDisabledReason_) return DenoiserState::disabled(*denoiserAutomaticallyDisabledReason_);
    return settingEnabled ? DenoiserState::enabled() : DenoiserState::disabled(Reason::manuallyDisabled);
  }
  const bool mobile = deps_.audioDenoiserManager && deps_.audioDenoiserManager->useMobileDenoiser();
  if (mobile && deps_.audioDenoiserManager->initialMobileDenoiserState()) return DenoiserState::enabled();
  std::optional<call_context_deps::CloudDenoiserPolicy> policy;
  if (deps_.denoiserSettings) policy = deps_.denoiserSettings->cloudDenoiserPolicy();
  const bool available = mobile || policy == call_context_deps::CloudDenoiserPolicy::on ||
                         policy == call_context_deps::CloudDenoiserPolicy::off ||
                         isDenoiserAvailableDueToMeetingSpaceOwner_;
  return DenoiserState::disabled(available ? Reason::manuallyDisabled : Reason::unavailable);
}

void CallContextImpl::handleCloudDenoiserState(int32_t state) {
  if (state == kCloudDenoiserOn) {
    currentCloudDenoiserState_ = true;
  } else if (state == kCloudDenoiserOff) {
    currentCloudDenoiserState_ = false;
  } else {
    currentCloudDenoiserState_.reset();
  }
  if (deps_.audioDenoiserManager) deps_.audioDenoiserManager->setInitialCloudDenoiserState(currentCloudDenoiserState_);
}

void CallContextImpl::handleOneTimeDenoiserImpression(int32_t state) {
  if (!oneTimeDenoiserListenerActive_) return;
  oneTimeDenoiserListenerActive_ = false;
  deps_.meeting->removeSubscriber(this, BOJTolvaneCallMeetingsCloudDenoiserEnabledStateEvent::staticEventClass(),
                                  "OneTimeDenoiserStateListenerForImpressionLogging");
  auto impression = deps_.audioDenoiserManager ? deps_.audioDenoiserManager->denoiserStateImpression() : std::nullopt;
  if (state == kCloudDenoiserRejected) {
    if (impression) report(kImpressionDenoiserRejected);
  } else if (state == kCloudDenoiserOn || state == kCloudDenoiserOff) {
    report(kImpressionUseCloudDenoiser);
    if (impression) report(*impression);
  }
}

void CallContextImpl::handleOwnerDenoiserPrivileges(const ::PrivilegesChangedEvent& event) {
  const auto& changed = event.changedPrivileges();
  if (!ownerDenoiserHandlerActive_ || !changed.count(Privilege::canUseCloudDenoiser) ||
      !changed.count(Privilege::canUseCloudDenoiserDefaultOn)) {
    return;
  }
  ownerDenoiserHandlerActive_ = false;
  deps_.privileges->removeSubscriber(this, ::PrivilegesChangedEvent::staticEventClass(),
                                     "HandlerForDenoiserByMeetingSpaceOwnerPrivilegeChange");
  if (currentCloudDenoiserState_) isDenoiserAvailableDueToMeetingSpaceOwner_ = true;
  if (deps_.denoiserSettings && deps_.denoiserSettings->isCloudDenoiserSettingSpecified() &&
      !deps_.denoiserSettings->isCloudDenoiserSettingEnabled()) {
    return;  // the user switched it off on purpose
  }
  if (currentCloudDenoiserState_ != false) return;
  ownerDenoiserImpressionListenerActive_ = true;
  deps_.meeting->addSubscriber<BOJTolvaneCallMeetingsCloudDenoiserEnabledStateEvent>(
      shared_from_this(), "OneTimeDenoiserStateListenerForImpressionLoggingFromPrivileges",
      [](CallContextImpl& c, const BOJTolvaneCallMeetingsCloudDenoiserEnabledStateEvent& e) {
        if (!c.ownerDenoiserImpressionListenerActive_) return;
        c.ownerDenoiserImpressionListenerActive_ = false;
        c.deps_.meeting->removeSubscriber(&c, BOJTolvaneCallMeetingsCloudDenoiserEnabledStateEvent::staticEventClass(),
                                          "OneTimeDenoiserStateListenerForImpressionLoggingFromPrivileges");
        if (e.cloudDenoiserEnabledState() == kCloudDenoiserOn) c.report(kImpressionDenoiserAllowedByOwner);
      });
  deps_.meeting->setCloudDenoiserEnabled(true);
}
