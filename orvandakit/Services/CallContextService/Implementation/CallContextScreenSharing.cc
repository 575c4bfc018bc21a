// The call context's screen-sharing side: the shared sharing state and the
// denoiser, who may share, presenter changes and the screen-capture manager.

#include <string>

#include "app/Logging/EUKLog.h"
#include "orvandakit/Services/CallContextService/Implementation/CallContextImpl.h"

namespace {

std::string stateName(ScreenSharingState state) {
  switch (state) {
    case ScreenSharingState::inactive:
      return "inactive";
    case ScreenSharingState::starting:
      return "starting";
    case ScreenSharingState::active:
      return "active";
    case ScreenSharingState::ending:
      return "ending";
  }
  return "unknown";
}

}  // namespace

bool CallContextImpl::mayPresent() const {
  return deps_.privileges && deps_.privileges->hasPrivilege(Privilege::canPresent) && !isCompanion();
}

bool CallContextImpl::isSharingScreenForThisCall() const {
  const auto& manager = deps_.screenSharingManager;
  return manager && manager->callUUID() == std::optional<MeetingUUID>(deps_.callID->uuid());
}

void CallContextImpl::observeScreenSharing() {
  auto self = shared_from_this();
  if (deps_.privileges) {
    deps_.privileges->addSubscriber<::PrivilegesChangedEvent>(
        self, "HandlerForPrivilegesChanges",
        [](CallContextImpl& c, const ::PrivilegesChangedEvent& e) { c.handlePrivilegesChanges(e); });
  }
  if (deps_.screenSharingManager) {
    deps_.screenSharingManager->addSubscriber<screen_capture_deps::ScreenSharingStateChangedEvent>(
        self, [](CallContextImpl& c, const screen_capture_deps::ScreenSharingStateChangedEvent& e) {
          c.handleScreenSharingStateChanged(e);
        });
  }
}

void CallContextImpl::handleScreenSharingStateChanged(const screen_capture_deps::ScreenSharingStateChangedEvent& event) {
  EUK_LOG_INFO("CallContext: screenSharingManager event %@",
               stateName(event.oldValue()) + " -> " + stateName(event.newValue()));
  if (!deps_.privileges || !deps_.privileges->hasPrivilege(Privilege::canUseCloudDenoiser)) return;
  const auto& manager = *deps_.screenSharingManager;
  // Shared screen audio and the cloud denoiser would fight over the same
  // outgoing stream: the denoiser yields while audio is shared.
  if (manager.isScreenSharingStartingOrActive() && manager.isAudioScreenSharingAllowed()) {
    setCloudDenoiserDisabledOverride(DenoiserState::DisabledReason::audioScreenShare);
  } else {
    removeCloudDenoiserDisabledOverride();
  }
}

void CallContextImpl::handlePrivilegesChanges(const ::PrivilegesChangedEvent& event) {
  const auto& manager = deps_.screenSharingManager;
  if (!manager) return;
  const auto& changed = event.changedPrivileges();
  if (changed.count(Privilege::canPresent)) manager->setScreenSharingEnabled(mayPresent());
  if (changed.count(Privilege::canSendAudio)) {
    manager->setAudioScreenSharingAllowed(deps_.flags.isAudioScreenshareEnabled &&
                                          deps_.privileges->hasPrivilege(Privilege::canSendAudio));
  }
}

void CallContextImpl::handlePresenterChanged(call_context_deps::Presenter presenter) {
  using call_context_deps::Presenter;
  const auto& manager = deps_.screenSharingManager;
  if (!manager || !mayPresent()) return;
  EUK_LOG_INFO("CallContext: current screen sharing state: %@", stateName(manager->screenSharingState()));
  switch (presenter) {
    case Presenter::localParticipant:
      EUK_LOG_INFO("CallContext: Presenter changed to local participant");
      break;
    case Presenter::remoteParticipant:
      EUK_LOG_INFO("CallContext: Presenter changed to remote participant");
      break;
    case Presenter::none:
      EUK_LOG_INFO("CallContext: Presenter changed to nil");
      break;
  }
  if (manager->isScreenSharingActive() && presenter == Presenter::remoteParticipant) {
    manager->endScreenSharing(ScreenSharingEndCause::anotherParticipantBecamePresenter);
  } else if (manager->isScreenSharingActive() && presenter == Presenter::none) {
    manager->endScreenSharing(ScreenSharingEndCause::unknown);
  } else if (presenter == Presenter::localParticipant && !manager->isScreenSharingStartingOrActive()) {
    EUK_LOG_INFO("CallContext: Local participant is presenting but screen sharing is not active");
    if (screenCaptureManager_) screenCaptureManager_->stopScreenSharing();
  }
}

void CallContextImpl::startScreenCaptureManager() {
  EUK_LOG_INFO("CallContext: Initializing ScreenCaptureManager");
  ScreenCaptureManagerServices services;
  services.screenSharingManager = deps_.screenSharingManager;
  services.sharedIPCManager = deps_.sharedIPCManager;
  services.timerService = deps_.timerService;
  screenCaptureManager_ =
      ScreenCaptureManager::make(deps_.meeting, deps_.avMuteState, deps_.impressionReporter, std::move(services));
}
