// The fixed alerts: texts, actions in order, and marks (recorded, closed by
// a scrim tap, closed on backgrounding).

#include "i18n/StringFormat.h"
#include "orvandakit/Common/Resources/AccessibilityIDs/AccessibilityIDs.h"
#include "orvandakit/Resources/Strings/Strings.h"
#include "orvandakit/UI/AlertUIService/AlertCheckBoxView.h"
#include "orvandakit/UI/AlertUIService/AlertUIServiceImpl.h"

namespace ui = platform::ui;
using orvandakit::AlertCheckBoxView;
using orvandakit::AlertController;
using orvandakit::CheckboxAlignment;
using orvandakit::CheckboxView;

namespace {

// An action that hands the check box's state at the moment of the tap on.
ui::AlertAction::Ptr checkStateAction(std::string title, const std::shared_ptr<CheckboxView>& checkbox,
                                      AlertUIService::CheckStateCallback callback) {
  return AlertController::makeAction(std::move(title), [checkbox, callback](ui::AlertAction&) {
    if (callback) callback(checkbox->isChecked());
  });
}

// An action that closes its alert (animated), unless it is already closing.
ui::AlertAction::Ptr closingAction(std::string title, const AlertController::Ptr& alert) {
  std::weak_ptr<AlertController> weakAlert = alert;
  return AlertController::makeAction(std::move(title), [weakAlert](ui::AlertAction&) {
    auto a = weakAlert.lock();
    if (a && a->presentingViewController() && !a->isBeingDismissed()) a->dismiss(true);
  });
}

}  // namespace

AlertUIService::Alert AlertUIServiceImpl::meetingNotFoundFromPelloranAlert() {
  return makeDismissibleAlert(Strings::Calling::meetingNotFoundFromScholvane());
}
AlertUIService::Alert AlertUIServiceImpl::notAllowedToJoinMeetingAlert() {
  return makeDismissibleAlert(Strings::Calling::notAllowedToJoinMeetingGeneralMessage(),
                              AccessibilityIDs::NotAllowedToJoinAlert::rootView);
}
AlertUIService::Alert AlertUIServiceImpl::meetingNotStartedAlert() {
  return makeDismissibleAlert(Strings::Calling::meetingNotStartedMessage());
}
AlertUIService::Alert AlertUIServiceImpl::screenSharingDeniedAlert() {
  return makeDismissibleAlert(Strings::ScreenSharing::screenSharingDeniedError());
}
AlertUIService::Alert AlertUIServiceImpl::blockedJoinFailedAlert() {
  return makeDismissibleAlert(Strings::MeetingSafety::BlockJoin::failedToJoinMessage());
}
AlertUIService::Alert AlertUIServiceImpl::maxCallDurationReachedAlert() {
  return makeDismissibleAlert(Strings::Calling::maxCallDurationReachedMessage());
}
AlertUIService::Alert AlertUIServiceImpl::createMeetingLimitReachedAlert() {
  return makeDismissibleAlert(Strings::Calling::createMeetingLimitReachedMessage());
}
AlertUIService::Alert AlertUIServiceImpl::joinMeetingTimedOutAlert() {
  return makeDismissibleAlert(Strings::Calling::timeoutJoiningMeetingMessage());
}
AlertUIService::Alert AlertUIServiceImpl::requestToJoinDeniedAlert() {
  return makeDismissibleAlert(Strings::Calling::someoneDeniedRequestToJoinMessage());
}
AlertUIService::Alert AlertUIServiceImpl::unsupportedCallConfigurationAlert() {
  return makeDismissibleAlert(Strings::Calling::unsupportedCallConfiguration());
}
AlertUIService::Alert AlertUIServiceImpl::callingServiceDisabledAlert() {
  return makeDismissibleAlert(Strings::Calling::serviceDisabled());
}
AlertUIService::Alert AlertUIServiceImpl::meetingAlreadyEndedAlert() {
  return makeDismissibleAlert(Strings::MeetingSafety::EndMeetingForAll::conferenceAlreadyEndedByModeratorMessage());
}
AlertUIService::Alert AlertUIServiceImpl::cannotJoinBreakoutRoomAlert() {
  return makeDismissibleAlert(Strings::BreakoutRoom::cannotJoinBreakoutRoomMessage());
}
AlertUIService::Alert AlertUIServiceImpl::lonelyMeetingEndedAlert() {
  return makeDismissibleAlert(Strings::Calling::LonelyMeetingInfo::EndLonely::leftLonelyMeeting(),
                              AccessibilityIDs::LonelyCallEndedAlert::rootView);
}
AlertUIService::Alert AlertUIServiceImpl::nameNotAllowedAlert() {
  return makeDismissibleAlert(Strings::Calling::nameNotAllowedMessage());
}

AlertUIService::Alert AlertUIServiceImpl::makeRemovedFromMeetingAlert(const std::string& meetingName) {
  // The name is only ever a format argument.
  const std::string message = meetingName.empty()
                                  ? Strings::Calling::kickedFromMeetingMessage()
                                  : i18n::stringWithFormat(Strings::Calling::kickedFromMeetingMessageFormat(), meetingName);
  return makeDismissibleAlert(message, AccessibilityIDs::UserKickedAlert::rootView);
}

AlertUIService::Alert AlertUIServiceImpl::makeUnsupportedFeatureAlert(ActionHandler updateAction) {
  auto alert = AlertController::make(std::nullopt, Strings::Calling::unsupportedFeature(), true);
  alert->setUsesNewerButtons(true);
  if (updateAction) alert->addAction(AlertController::makeAction(Strings::Calling::update(), std::move(updateAction)));
  alert->addAction(AlertController::makeAction(Strings::dismiss()));
  return finish(alert, {.recorded = true, .scrimTap = true});
}

AlertUIService::Alert AlertUIServiceImpl::makeLeaveCurrentMeetingAlert(const std::string& meetingName,
                                                                       ActionHandler leaveAction,
                                                                       ActionHandler stayAction,
                                                                       DisappearCallback didDisappear) {
  const std::string message =
      meetingName.empty()
          ? Strings::Calling::joiningAnotherCallWhileInAnotherCallMessage()
          : i18n::stringWithFormat(Strings::Calling::joiningAnotherCallWhileInAnotherCallMessageFormat(), meetingName);
  auto alert = AlertController::create(std::nullopt, message);
  alert->setUsesNewerButtons(true);
  alert->addAction(AlertController::makeAction(Strings::yes(), std::move(leaveAction)));
  alert->addAction(AlertController::makeAction(Strings::no(), std::move(stayAction)));
  alert->setDelegate(weak_from_this());
  if (didDisappear) {
    alert->addSubscriber<AlertViewDidDisappearEvent>(
        shared_from_this(),
        [didDisappear](AlertUIServiceImpl&, const AlertViewDidDisappearEvent& event) { didDisappear(event); });
  }
  return finish(alert, {.recorded = true});
}

AlertUIService::Alert AlertUIServiceImpl::makeNoInternetConnectionAlert(ActionHandler joinByPhoneAction) {
  auto alert = AlertController::create(std::nullopt, Strings::noInternetConnectionMessage());
  alert->setUsesNewerButtons(true);
  alert->addAction(AlertController::makeAction(Strings::Calling::joinByPhone(), std::move(joinByPhoneAction)));
  alert->addAction(AlertController::makeAction(Strings::cancel()));
  return finish(alert, {.recorded = true});
}

AlertUIService::Alert AlertUIServiceImpl::makeContinuityCallingAlert(CheckStateCallback tryCallAction) {
  const std::string address = AlertContinuityHelpAddress();
  const std::string message = i18n::stringWithFormat(Strings::Calling::deviceNeedsContinuity(), address);
  auto checkbox = makeCheckbox(Strings::Calling::tryCallAndNeverShow(), std::nullopt,
                               *colorScheme()->secondaryTextColor(), CheckboxAlignment::center);
  auto alert = AlertController::create(Strings::Calling::continuityAlertTitle(), std::nullopt);
  alert->setUsesNewerButtons(true);
  alert->setAccessoryView(AlertCheckBoxView::create(
      orvandakit::linkedMessage(message, address, address, *colorScheme()->primaryTextColor()), checkbox,
      *colorScheme()->primaryBlueColor()));
  alert->addAction(checkStateAction(Strings::Calling::tryCall(), checkbox, std::move(tryCallAction)));
  alert->addAction(closingAction(Strings::close(), alert));
  return finish(alert, {.recorded = true, .scrimTap = true});
}

AlertUIService::Alert AlertUIServiceImpl::makeRemoveCohostAlert(const std::string& participantName,
                                                                const std::string& learnMoreURL,
                                                                CheckStateCallback removeAction,
                                                                ActionHandler cancelAction) {
  const std::string learnMore = Strings::learnMore();
  const std::string message =
      i18n::stringWithFormat(Strings::MultiModeration::removeCohostConfirmationBody(), participantName, learnMore);
  auto checkbox = makeCheckbox(Strings::MultiModeration::dontShowThisAgain(), std::nullopt,
                               *colorScheme()->secondaryTextColor(), CheckboxAlignment::center);
  auto alert = AlertController::create(
      i18n::stringWithFormat(Strings::MultiModeration::removeCohostConfirmationTitle(), participantName),
      std::nullopt);
  alert->setUsesNewerButtons(true);
  alert->setAccessoryView(AlertCheckBoxView::create(
      orvandakit::linkedMessage(message, learnMore, learnMoreURL, *colorScheme()->primaryTextColor()), checkbox,
      *colorScheme()->primaryBlueColor()));
  alert->addAction(checkStateAction(Strings::MultiModeration::removeCohost(), checkbox, std::move(removeAction)));
  alert->addAction(AlertController::makeAction(Strings::cancel(), std::move(cancelAction)));
  return finish(alert, {.recorded = true, .scrimTap = true});
}

AlertUIService::Alert AlertUIServiceImpl::makeScreenShareAlert(bool isReplacingPresentation,
                                                               const std::optional<std::string>& presenterName,
                                                               bool showsAudioOption,
                                                               bool isNoiseCancellationUnavailable,
                                                               CheckStateCallback continueAction) {
  namespace Dialog = Strings::ScreenSharing::ScreenShareDialog;
  std::string title;
  if (!isReplacingPresentation) {
    title = Dialog::title();
  } else if (presenterName) {
    title = i18n::stringWithFormat(Dialog::replaceOtherPresentationWithName(), *presenterName);
  } else {
    title = Dialog::replaceOtherPresentationWithoutName();
  }
  auto checkbox = makeCheckbox(Dialog::alsoShareAudioMessage(),
                               isNoiseCancellationUnavailable ? Dialog::muteButtonMessageDenoisingUnavailable()
                                                              : Dialog::muteButtonMessage(),
                               *colorScheme()->primaryTextColor(), CheckboxAlignment::top);
  auto alert = AlertController::create(title, Dialog::warningMessage());
  alert->setUsesNewerButtons(true);
  // The box is made either way: Continue then reports a box never shown,
  // unchecked.
  if (showsAudioOption) alert->setAccessoryView(AlertCheckBoxView::create(std::nullopt, checkbox));
  alert->addAction(checkStateAction(Dialog::continueButtonText(), checkbox, std::move(continueAction)));
  alert->addAction(closingAction(Strings::cancel(), alert));
  return finish(alert, {.recorded = true, .scrimTap = true});
}

AlertUIService::Alert AlertUIServiceImpl::makeRingTimedOutAlert(bool allRingsTimedOut, ActionHandler dismissAction) {
  auto alert = AlertController::create(std::nullopt, allRingsTimedOut
                                                         ? Strings::Calling::Ringing::outgoingRingsAllTimedOut()
                                                         : Strings::Calling::Ringing::outgoingRingTimedOut());
  alert->setUsesNewerButtons(true);
  alert->addAction(
      AlertController::makeAction(Strings::Calling::Ringing::dismissTimedOutDialog(), std::move(dismissAction)));
  return finish(alert, {.recorded = true, .scrimTap = true});
}

AlertUIService::Alert AlertUIServiceImpl::makeCameraUnavailableWhileSharingAlert(ActionHandler stopSharingAction) {
  auto alert = AlertController::create(std::nullopt, Strings::ScreenSharing::cameraNotAvailable());
  alert->setUsesNewerButtons(true);
  alert->addAction(AlertController::makeAction(Strings::gotIt()));
  alert->addAction(
      AlertController::makeAction(Strings::Calling::ActionTray::stopSharingScreen(), std::move(stopSharingAction)));
  return finish(alert, {.recorded = true});
}

AlertUIService::Alert AlertUIServiceImpl::makeCameraUnavailableDuringPictureInPictureAlert() {
  auto alert = AlertController::create(std::nullopt, Strings::PictureInPicture::cameraNotAvailableInOtherCall());
  alert->setUsesNewerButtons(true);
  alert->addAction(AlertController::makeAction(Strings::gotIt()));
  return finish(alert, {.recorded = true, .scrimTap = true});
}

AlertUIService::Alert AlertUIServiceImpl::makeCameraUnavailableInSplitScreenAlert(const std::string& appName) {
  auto alert = AlertController::make(
      std::nullopt, i18n::stringWithFormat(Strings::UserInputMedia::cameraUnavailableInSplitScreen(), appName), true);
  alert->setUsesNewerButtons(true);
  alert->addAction(AlertController::makeAction(Strings::gotIt()));
  return finish(alert, {.recorded = true});
}

AlertUIService::Alert AlertUIServiceImpl::makeKnockingAlert(ActionHandler ignoreAction,
                                                            ActionHandler returnToMeetingAction) {
  auto alert = AlertController::make(Strings::Knocking::inAppNotificationTitle(), std::nullopt, false);
  alert->setUsesNewerButtons(true);
  alert->view()->setAccessibilityIdentifier(std::string(AccessibilityIDs::SimplifiedKnockingDialog::rootView));
  alert->addAction(AlertController::makeAction(Strings::Knocking::inAppNotificationReturnToMeeting(),
                                                std::move(returnToMeetingAction)));
  alert->addAction(AlertController::makeAction(Strings::Knocking::inAppNotificationIgnore(), std::move(ignoreAction)));
  return finish(alert, {.recorded = true});
}

AlertUIService::Alert AlertUIServiceImpl::makeBreakoutRoomAutoMovedAlert(ActionHandler gotItAction,
                                                                         ui::AlertActionEmphasis emphasis) {
  namespace Dialog = Strings::BreakoutRoom::EndedBackInMainRoomAutoMovedDialog;
  auto alert = AlertController::create(Dialog::title(), Dialog::text());
  alert->setUsesNewerButtons(true);
  alert->view()->setAccessibilityIdentifier(std::string(AccessibilityIDs::BreakoutRoomAutoMovedAlert::rootView));
  alert->addAction(AlertController::makeAction(Strings::gotIt(), std::move(gotItAction), emphasis));
  return finish(alert, {});
}
