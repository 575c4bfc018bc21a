#include "platform/ui/AlertController.h"

#include <algorithm>

#include "platform/ui/Diagnostics.h"

namespace platform::ui {

AlertAction::Ptr AlertAction::create(std::string title, AlertActionStyle style, Handler handler) {
  auto action = std::make_shared<AlertAction>();
  action->title_ = std::move(title);
  action->style_ = style;
  action->handler_ = std::move(handler);
  return action;
}

AlertController::Ptr AlertController::create(std::string title, std::string message, AlertControllerStyle style) {
  return std::make_shared<AlertController>(std::move(title), std::move(message), style);
}

AlertController::AlertController(std::string title, std::string message, AlertControllerStyle style)
    : message_(std::move(message)), style_(style) {
  setTitle(std::move(title));
  setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
}

void AlertController::addAction(const AlertAction::Ptr& action) {
  if (!action) return;
  if (std::find(actions_.begin(), actions_.end(), action) != actions_.end()) {
    warn("An alert action can be added only once");
    return;
  }
  if (action->style() == AlertActionStyle::Cancel &&
      std::any_of(actions_.begin(), actions_.end(),
                  [](const auto& a) { return a->style() == AlertActionStyle::Cancel; })) {
    warn("An alert can have only one cancel action");
    return;
  }
  actions_.push_back(action);
}

void AlertController::setPreferredAction(const AlertAction::Ptr& action) {
  if (action && std::find(actions_.begin(), actions_.end(), action) == actions_.end()) {
    warn("The preferred action must be one of the alert's actions");
    return;
  }
  preferredAction_ = action;
}

AlertAction::Ptr AlertController::actionWithTitle(const std::string& title) const {
  for (const auto& a : actions_) {
    if (a->title() == title) return a;
  }
  return nullptr;
}

bool AlertController::tapAction(const AlertAction::Ptr& action) {
  if (!action || !action->isEnabled() || actionTaken_ || isBeingDismissed() || !presentingViewController() ||
      std::find(actions_.begin(), actions_.end(), action) == actions_.end()) {
    return false;
  }
  // One tap per presentation: a second tap while the alert goes away is lost,
  // as on screen.
  actionTaken_ = true;
  auto self = std::static_pointer_cast<AlertController>(shared_from_this());
  dismiss(true, [self, action] {
    self->actionTaken_ = false;
    if (action->handler_) {
      auto handler = action->handler_;
      handler(*action);
    }
  });
  return true;
}

bool AlertController::tapActionWithTitle(const std::string& title) { return tapAction(actionWithTitle(title)); }

bool AlertController::tapBackground() {
  if (!dismissOnBackgroundTap_ || actionTaken_ || isBeingDismissed() || !presentingViewController()) return false;
  dismiss(true);
  return true;
}

}  // namespace platform::ui
