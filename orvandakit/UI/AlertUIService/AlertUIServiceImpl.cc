// The shared building steps, the acknowledgement, the alerts with content
// from the caller, the dismissal and the binding. The fixed alerts are in
// AlertCatalogue.cc.

#include "orvandakit/UI/AlertUIService/AlertUIServiceImpl.h"

#include <mutex>

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "orvandakit/Common/Log/OrvandaLog.h"
#include "orvandakit/Common/Resources/AccessibilityIDs/AccessibilityIDs.h"
#include "orvandakit/Common/Resources/Images/Images.h"
#include "orvandakit/Resources/Strings/Strings.h"
#include "orvandakit/UI/AlertUIService/AlertButtonBranding.h"
#include "orvandakit/UI/AlertUIService/AlertFonts.h"
#include "orvandakit/UI/AlertUIService/StreamingAckMessage.h"

namespace ui = platform::ui;
using orvandakit::AlertController;

namespace {

std::mutex& helpAddressMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& helpAddressValue() {
  static std::string address(kDefaultAlertContinuityHelpAddress);
  return address;
}

bool isAbsoluteHttpsAddress(const std::string& address) {
  constexpr std::string_view scheme = "https://";
  if (address.size() <= scheme.size() || address.compare(0, scheme.size(), scheme) != 0) return false;
  for (char c : address) {
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
  }
  return address[scheme.size()] != '/';
}

}  // namespace

std::string AlertContinuityHelpAddress() {
  std::lock_guard lock(helpAddressMutex());
  return helpAddressValue();
}

void SetAlertContinuityHelpAddress(std::string address) {
  if (!isAbsoluteHttpsAddress(address)) {
    orvandakit::Log::error("AlertUIService: ignoring a continuity help address that is not an absolute https link.");
    return;
  }
  std::lock_guard lock(helpAddressMutex());
  helpAddressValue() = std::move(address);
}

const std::shared_ptr<ColorScheme>& AlertUIServiceImpl::colorScheme() {
  if (!colorScheme_) colorScheme_ = SRLRegistryResolveColorScheme(*SRLRegistrySharedInstanceForProviders());
  return colorScheme_;
}

AlertUIService::Alert AlertUIServiceImpl::finish(const Alert& alert, Marks marks) {
  alert->applyOrvandaKitStyle();
  if (marks.recorded) presentedAlertController_ = alert;
  if (marks.scrimTap) alert->setDismissesOnBackgroundTap(true);
  return alert;
}

AlertUIService::Alert AlertUIServiceImpl::makeDismissibleAlert(const std::string& message,
                                                               std::string_view accessibilityIdentifier) {
  auto alert = AlertController::make(std::nullopt, message, /*dismissOnBackgrounding=*/true);
  alert->setUsesNewerButtons(true);
  alert->addAction(AlertController::makeAction(Strings::dismiss()));
  finish(alert, {.recorded = false, .scrimTap = true});
  if (!accessibilityIdentifier.empty()) alert->view()->setAccessibilityIdentifier(std::string(accessibilityIdentifier));
  return alert;
}

std::shared_ptr<orvandakit::CheckboxView> AlertUIServiceImpl::makeCheckbox(std::string label,
                                                                           std::optional<std::string> body,
                                                                           ui::Color textColor,
                                                                           orvandakit::CheckboxAlignment alignment) {
  auto checkbox = orvandakit::CheckboxView::create(false, std::move(label), std::move(body), alignment);
  checkbox->setTextColor(textColor);
  checkbox->setLabelFont(orvandakit::alertBodyLargeFont());
  return checkbox;
}

AlertUIService::Alert AlertUIServiceImpl::makeStreamingAckAlert(
    bool isRecording, bool isBroadcasting, bool isTranscribing, bool isPublicLivestreaming, bool isAckFallbackEnabled,
    const std::vector<std::string>& unrecognizedStreamingNotices, ActionHandler acceptAction,
    ActionHandler cancelAction) {
  std::optional<std::string> message = orvandakit::streamingAckMessage(
      {isRecording, isBroadcasting, isTranscribing, isPublicLivestreaming}, isAckFallbackEnabled,
      unrecognizedStreamingNotices);
  if (!message) {
    orvandakit::Log::assertResumable("AlertUIService: empty notices when showing streaming ack alert.");
    message = "";
  }
  auto alert = AlertController::create(std::nullopt, *message);
  alert->setUsesNewerButtons(true);
  alert->addAction(AlertController::makeAction(Strings::GreenRoom::joinMeeting(), std::move(acceptAction)));
  alert->addAction(AlertController::makeAction(Strings::GreenRoom::cancel(), std::move(cancelAction)));
  return finish(alert, {.recorded = true});
}

AlertUIService::Alert AlertUIServiceImpl::makeContributorRequestAlert(const ui::AttributedString& message,
                                                                      const ui::AlertAction::Ptr& firstAction,
                                                                      const ui::AlertAction::Ptr& secondAction) {
  auto alert = AlertController::make(Strings::MeetingRoleChange::contributorTransitionRequestDialogTitle(),
                                     ui::AttributedString(), /*dismissOnBackgrounding=*/false);
  alert->setUsesNewerButtons(true);
  alert->view()->setAccessibilityIdentifier(std::string(AccessibilityIDs::ContributorTransitionRequestDialog::rootView));
  alert->addAction(firstAction);
  alert->addAction(secondAction);
  finish(alert, {});
  alert->setAttributedMessage(message);
  return alert;
}

AlertUIService::Alert AlertUIServiceImpl::makeContributorDeclineConfirmationAlert(
    const ui::AlertAction::Ptr& firstAction, const ui::AlertAction::Ptr& secondAction) {
  auto alert = AlertController::make(std::nullopt, ui::AttributedString(), /*dismissOnBackgrounding=*/false);
  alert->setUsesNewerButtons(true);
  alert->view()->setAccessibilityIdentifier(
      std::string(AccessibilityIDs::ContributorTransitionDeclineConfirmDialog::rootView));
  alert->addAction(firstAction);
  alert->addAction(secondAction);
  finish(alert, {});
  ui::TextAttributes attributes(*colorScheme()->primaryTextColor(), orvandakit::alertBodyMediumFont());
  alert->setAttributedMessage(
      ui::AttributedString(Strings::MeetingRoleChange::contributorTransitionDeclineDialogBody(), attributes));
  return alert;
}

AlertUIService::Alert AlertUIServiceImpl::makeIconAlert(const std::string& title, ui::Image::Ptr icon,
                                                        const std::string& message, ActionHandler gotItAction,
                                                        bool keepsUntracked) {
  auto alert = AlertController::create(title, message);
  alert->setUsesNewerButtons(true);
  alert->addAction(AlertController::makeAction(Strings::gotIt(), std::move(gotItAction)));
  alert->setTitleIcon(std::move(icon));
  alert->setTitleIconAlignment(ui::TextAlignment::Justified);
  alert->setTitlePinnedToTop(false);
  if (auto view = alert->alertView()) view->setTitleIconInsets({0, 0, 20, 0});
  return finish(alert, {.recorded = !keepsUntracked});
}

AlertUIService::Alert AlertUIServiceImpl::makeConfirmationAlert(const std::optional<std::string>& title,
                                                                const std::optional<std::string>& message,
                                                                const std::string& confirmTitle,
                                                                ActionHandler confirmAction,
                                                                ActionHandler cancelAction) {
  auto alert = AlertController::make(title, message, /*dismissOnBackgrounding=*/true);
  alert->setUsesNewerButtons(true);
  alert->addAction(AlertController::makeAction(confirmTitle, std::move(confirmAction)));
  alert->addAction(AlertController::makeAction(Strings::cancel(), std::move(cancelAction)));
  return finish(alert, {.recorded = true});
}

AlertUIService::Alert AlertUIServiceImpl::makeActionAlert(const std::optional<std::string>& title,
                                                          const std::optional<std::string>& message,
                                                          const ui::AlertAction::Ptr& action) {
  auto alert = AlertController::make(title, message, /*dismissOnBackgrounding=*/false);
  alert->setUsesNewerButtons(true);
  alert->addActions({action, AlertController::makeAction(Strings::cancel())});
  return finish(alert, {.recorded = true});
}

AlertUIService::Alert AlertUIServiceImpl::makeLiveSharingAlert(const std::string& title, ui::Image::Ptr icon,
                                                               const std::string& message,
                                                               const ui::AlertAction::Ptr& firstAction,
                                                               const ui::AlertAction::Ptr& secondAction) {
  auto alert = AlertController::create(title, message);
  alert->setUsesNewerButtons(true);
  alert->setTitleIcon(std::move(icon));
  alert->addAction(secondAction);
  alert->addAction(firstAction);
  alert->applyOrvandaKitStyle();
  alert->view()->setAccessibilityIdentifier(std::string(AccessibilityIDs::LiveSharingDialog::rootView));
  presentedAlertController_ = alert;
  return alert;
}

AlertUIService::Alert AlertUIServiceImpl::makePeopleWaitingAlert(const std::string& message, ActionHandler stayAction,
                                                                 ActionHandler joinAction) {
  auto alert = AlertController::make(Strings::PremeetingNotifications::ActiveCallAlert::title(), message,
                                     /*dismissOnBackgrounding=*/false);
  alert->setUsesNewerButtons(true);
  alert->setTitleIcon(Images::schedule24pt());
  alert->addAction(AlertController::makeAction(
      Strings::PremeetingNotifications::ActiveCallAlert::joinTheMeetingButton(), std::move(joinAction)));
  alert->addAction(AlertController::makeAction(
      Strings::PremeetingNotifications::ActiveCallAlert::dontLeaveYetButton(), std::move(stayAction)));
  return finish(alert, {.recorded = true});
}

void AlertUIServiceImpl::dismissAlert() {
  auto alert = presentedAlertController_.lock();
  if (!alert || !alert->presentingViewController() || alert->isBeingDismissed()) return;
  orvandakit::Log::info("AlertUIService: dismissing presented alert");
  alert->dismiss(true);
}

void AlertUIServiceImpl::dismissAlert(const Alert& given) {
  auto alert = presentedAlertController_.lock();
  if (!alert || alert != given || !alert->presentingViewController() || alert->isBeingDismissed()) return;
  orvandakit::Log::info("AlertUIService: dismissing presented alert");
  alert->dismiss(true);
}

void AlertUIServiceImpl::alertControllerDidDisappear(AlertController& alert, bool) {
  alert.publishEvent(std::make_shared<AlertViewDidDisappearEvent>());
}

void TUOAddAlertUIServiceBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<AlertUIService, AlertUIServiceImpl>();
  orvandakit::installBrandAlertButtonStyler();
}
