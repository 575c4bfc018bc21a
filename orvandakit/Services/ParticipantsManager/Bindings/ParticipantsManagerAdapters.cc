#include "orvandakit/Services/ParticipantsManager/Bindings/ParticipantsManagerAdapters.h"

#include "orvandakit/Services/AudioVideo/AVMuteStateEvents.h"
#include "orvandakit/Services/PermissionManager/API/PermissionManager.h"
#include "orvandakit/Services/SystemSoundsManager/SystemSoundsManager.h"
#include "qem/Services/Snackbar/QEMSnackbarManager.h"

namespace participants_manager_bindings {

std::shared_ptr<AVMuteStateRelay> AVMuteStateRelay::create(std::shared_ptr<call_context_deps::AVMuteState> state) {
  std::shared_ptr<AVMuteStateRelay> relay(new AVMuteStateRelay(std::move(state)));
  // The bus holds the relay weakly.
  relay->state_->addSubscriber<AudioStateChangedEvent>(
      std::static_pointer_cast<PSObject>(relay), [](PSObject& self, const AudioStateChangedEvent& event) {
        self.publishEvent(std::make_shared<const AudioStateChangedEvent>(event.isAudioEnabled()));
      });
  relay->state_->addSubscriber<VideoStateChangedEvent>(
      std::static_pointer_cast<PSObject>(relay), [](PSObject& self, const VideoStateChangedEvent& event) {
        self.publishEvent(std::make_shared<const VideoStateChangedEvent>(event.videoState()));
      });
  return relay;
}

AVMuteStateRelay::~AVMuteStateRelay() { state_->removeSubscriber(this); }

bool MicrophonePermission::isMicrophoneAuthorized() const { return permissions_->isMicrophoneAuthorized(); }

void QEMSnackbars::show(hand_raise_notification_deps::Snackbar snackbar) {
  if (!manager_) return;
  std::optional<QEMSnackbarAction> action;
  if (snackbar.action) action = QEMSnackbarAction{snackbar.action->title, snackbar.action->handler};
  manager_->showSnackbar(snackbar.message, snackbar.category, std::move(action));
}

void HandRaiseSurroundings::playHandRaiseSound() {
  if (sounds_) sounds_->playHandRaiseSound();
}

}  // namespace participants_manager_bindings
