#include "orvandakit/Services/InCall/HandRaiseManager/HandRaiseManagerImpl.h"

#include <chrono>

#include "orvandakit/Common/Localization/LocalizedString.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerEvents.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerImpl.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/ui/Accessibility.h"
#include "qem/Services/Snackbar/QEMSnackbarManager.h"

namespace {

using platform::dispatch::DispatchQueue;

constexpr int64_t kSnackbarCategoryError = 2;
constexpr auto kAnnouncementDelay = std::chrono::milliseconds(400);

}  // namespace

std::shared_ptr<HandRaiseManagerImpl> HandRaiseManagerImpl::create(
    std::shared_ptr<ParticipantsManagerImpl> participantsManager, std::shared_ptr<QEMSnackbarManager> snackbarManager) {
  auto manager = std::shared_ptr<HandRaiseManagerImpl>(
      new HandRaiseManagerImpl(std::move(participantsManager), std::move(snackbarManager)));
  manager->refreshHandRaisedState();
  if (manager->participantsManager_) {
    manager->participantsManager_->addSubscriber<ParticipantHandRaiseStatusChangedEvent>(
        std::static_pointer_cast<PSObject>(manager),
        [](PSObject& subscriber, const ParticipantHandRaiseStatusChangedEvent& event) {
          if (event.participant() && event.participant()->isLocal()) {
            static_cast<HandRaiseManagerImpl&>(subscriber).refreshHandRaisedState();
          }
        });
  }
  return manager;
}

HandRaiseManagerImpl::HandRaiseManagerImpl(std::shared_ptr<ParticipantsManagerImpl> participantsManager,
                                           std::shared_ptr<QEMSnackbarManager> snackbarManager)
    : isHandRaisedState_(std::make_shared<orvanda::events::State<bool>>(false)),
      participantsManager_(std::move(participantsManager)),
      snackbarManager_(std::move(snackbarManager)) {}

bool HandRaiseManagerImpl::isLocalHandRaised() const {
  auto local = participantsManager_ ? participantsManager_->localParticipant() : nullptr;
  return local && local->isHandRaised();
}

void HandRaiseManagerImpl::refreshHandRaisedState() { isHandRaisedState_->setCurrentValue(isLocalHandRaised()); }

void HandRaiseManagerImpl::setLocalHandRaised(bool raised) {
  if (!participantsManager_) return;
  auto local = participantsManager_->localParticipant();
  if (local ? local->isHandRaised() == raised : !raised) return;
  Promise<Void> request = raised ? participantsManager_->raiseHand() : participantsManager_->lowerHand();
  request.then(DispatchQueue::main(), [raised](const Void&) {
    std::string announcement =
        raised ? orvandakit::localizedString("Calling_HandRaise_youRaisedYourHandA11yLabel", "You raised your hand")
               : orvandakit::localizedString("Calling_HandRaise_youLoweredYourHandA11yLabel", "You lowered your hand");
    DispatchQueue::main()->after(kAnnouncementDelay, [announcement] {
      platform::ui::AccessibilityNotifications::post(platform::ui::AccessibilityNotification::Announcement,
                                                     announcement);
    });
  });
  std::weak_ptr<HandRaiseManagerImpl> weak = weak_from_this();
  request.catchError(DispatchQueue::main(), [weak, raised](const Error&) {
    auto self = weak.lock();
    if (!self || !self->snackbarManager_) return;
    self->snackbarManager_->showSnackbarForMessage(
        raised ? orvandakit::localizedString("Calling_HandRaise_raiseHandRequestFailed",
                                             "Couldn't raise your hand for you. Try again.")
               : orvandakit::localizedString("Calling_HandRaise_lowerHandRequestFailed",
                                             "Couldn't lower your hand for you. Try again."),
        kSnackbarCategoryError);
  });
}

void HandRaiseManagerImpl::toggleHandRaise() { setLocalHandRaised(!isLocalHandRaised()); }
