// The client's additions to the kit alert: closing on backgrounding, the
// brand styling step and interaction-logging instrumentation.

#include "app/Logging/OIVErrorHandler.h"
#include "app/ServiceRegistry/SRLServiceLookup.h"
#include "orvandakit/Services/BackendConfig/TUOAppConfiguration.h"
#include "orvandakit/UI/AlertUIService/AlertController.h"
#include "orvandakit/UI/AlertUIService/AlertEvents.h"
#include "orvandakit/UI/AlertUIService/BrandAlertStyle.h"
#include "platform/app/ApplicationNotifications.h"
#include "platform/ui/Label.h"
#include "qem/Libraries/UI/QEMViewClientVisualElement.h"

namespace orvandakit {

namespace ui = platform::ui;

namespace {

// The host app variant whose alerts must not close themselves.
constexpr int64_t kAppIdentifierPreventingAutomaticDismissal = 5;

int64_t currentAppIdentifier() {
  auto configuration = SRLOptionalService<orvandakit_settings_deps::TUOAppConfiguration>();
  return configuration ? configuration->appIdentifier() : -1;
}

}  // namespace

void AlertController::observeResignActive(platform::storage::NotificationCenter& center) {
  std::weak_ptr<AlertController> weakSelf = std::static_pointer_cast<AlertController>(shared_from_this());
  // The token lives with the alert, so the observation ends with it.
  resignActiveObservation_ = center.addObserver(platform::app::kApplicationWillResignActiveNotification, nullptr,
                                                nullptr, [weakSelf](const platform::storage::Notification&) {
                                                  if (auto self = weakSelf.lock()) self->dismissOnBackgrounding();
                                                });
}

void AlertController::dismissOnBackgrounding() {
  // An alert that is not on screen, or already going away, has nothing to
  // close; announcing a dismissal then would tell a lie.
  if (!presentingViewController() || isBeingDismissed()) return;
  auto self = std::static_pointer_cast<AlertController>(shared_from_this());
  dismiss(false, [self] { self->publishEvent(std::make_shared<AlertDidDismissUponBackgroundingEvent>()); });
}

void AlertController::applyOrvandaKitStyle() {
  if (currentAppIdentifier() == kAppIdentifierPreventingAutomaticDismissal && respondsToShouldPreventAutomaticDismissal()) {
    setShouldPreventAutomaticDismissal(true);
  }
  vq3V03_brandAlertController(*this);
  setDismissesOnBackgroundTap(false);
  for (const auto& action : actions()) {
    auto button = newerButtonForAction(action);
    if (button && button->titleLabel()) button->titleLabel()->setLineBreakMode(ui::LineBreakMode::TruncateTail);
  }
}

void AlertController::instrument(const AlertAction::Ptr& action, int32_t visualElementID) {
  auto params = HUVVisualElementParams::paramsWithVisualElementID(visualElementID);
  if (!params) return;
  huv_instrumentAlertAction(action, std::make_shared<HUVClientVisualElement>(params));
}

std::shared_ptr<HUVClientVisualElement> AlertController::huv_clientVisualElement() {
  return ::huv_clientVisualElement(*view());
}

void AlertController::huv_setClientVisualElement(std::shared_ptr<HUVClientVisualElement> element) {
  ::huv_setClientVisualElement(*view(), std::move(element));
}

void AlertController::huv_instrumentAlertAction(const AlertAction::Ptr& action,
                                                const std::shared_ptr<HUVClientVisualElement>& element) {
  if (!action) {
    OIV_REPORT_ERROR("%s", "`action` must not be nil.");
    return;
  }
  if (!element) {
    OIV_REPORT_ERROR("%s", "`clientVisualElement` must not be nil.");
    return;
  }
  auto button = usesNewerButtons() ? newerButtonForAction(action) : olderButtonForAction(action);
  if (!button) {
    OIV_REPORT_ERROR("%s", "`action` must be added into the alert before it is instrumented.");
    return;
  }
  ::huv_setClientVisualElement(*button, element);
  ::huv_enableAutomaticTapInteractions(*button);
}

void AlertController::huv_attachClientVisualElement(const std::shared_ptr<HUVClientVisualElement>& element,
                                                    const ui::View::Ptr& syntheticParentView) {
  if (!syntheticParentView) {
    OIV_REPORT_ERROR("%s", "`syntheticParentView` must not be nil.");
    return;
  }
  if (!element) {
    OIV_REPORT_ERROR("%s", "`clientVisualElement` must not be nil.");
    return;
  }
  std::shared_ptr<HUVClientVisualElement> parent;
  for (ui::View* v = syntheticParentView.get(); v && !parent; v = v->superview().get()) {
    parent = ::huv_clientVisualElement(*v);
  }
  if (!parent) {
    OIV_REPORT_ERROR("%s", "`syntheticParentView` must have an instrumented view in its hierarchy.");
    return;
  }
  huv_setClientVisualElement(element);
  syntheticParent_ = parent;
}

}  // namespace orvandakit
