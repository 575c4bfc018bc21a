#include "orvandakit/UI/AlertUIService/AlertController.h"

#include <algorithm>

#include "platform/app/ApplicationNotifications.h"

namespace orvandakit {

namespace ui = platform::ui;

AlertController::AlertController(std::optional<std::string> title, std::optional<std::string> message)
    : ui::AlertController(title.value_or(""), message.value_or(""), ui::AlertControllerStyle::Alert),
      attributedMessage_(message.value_or("")) {}

AlertController::Ptr AlertController::create(std::optional<std::string> title, std::optional<std::string> message) {
  return std::make_shared<AlertController>(std::move(title), std::move(message));
}

AlertController::Ptr AlertController::create(std::optional<std::string> title, ui::AttributedString attributedMessage) {
  auto alert = create(std::move(title), std::nullopt);
  alert->setAttributedMessage(std::move(attributedMessage));
  return alert;
}

void AlertController::setAttributedMessage(ui::AttributedString message) {
  setMessage(message.string());
  attributedMessage_ = std::move(message);
}

AlertAction::Ptr AlertController::makeAction(std::string title, AlertAction::Handler handler,
                                             AlertActionEmphasis emphasis) {
  auto action = AlertAction::create(std::move(title), ui::AlertActionStyle::Default, std::move(handler));
  action->setEmphasis(emphasis);
  return action;
}

void AlertController::addAction(const AlertAction::Ptr& action) {
  ui::AlertController::addAction(action);
  // The platform refuses some actions (a second add, a second cancel).
  if (action && std::find(actions().begin(), actions().end(), action) != actions().end() &&
      !buttons_.contains(action.get())) {
    makeButtons(action);
  }
}

void AlertController::addActions(const std::vector<AlertAction::Ptr>& list) {
  for (const auto& action : list) addAction(action);
}

void AlertController::makeButtons(const AlertAction::Ptr& action) {
  Buttons b{ui::Button::create(), ui::Button::create()};
  for (const auto& button : {b.older, b.newer}) {
    button->setTitle(action->title());
    button->setAccessibilityIdentifier(action->accessibilityIdentifier());
    std::weak_ptr<AlertController> weakSelf = std::static_pointer_cast<AlertController>(shared_from_this());
    std::weak_ptr<AlertAction> weakAction = action;
    button->addTarget(
        [weakSelf, weakAction](ui::Control&) {
          auto self = weakSelf.lock();
          auto a = weakAction.lock();
          if (self && a) self->tapAction(a);
        },
        ui::ControlEvents::TouchUpInside);
  }
  buttons_[action.get()] = std::move(b);
}

std::shared_ptr<ui::Button> AlertController::newerButtonForAction(const AlertAction::Ptr& action) const {
  auto it = action ? buttons_.find(action.get()) : buttons_.end();
  return it == buttons_.end() ? nullptr : it->second.newer;
}

std::shared_ptr<ui::Button> AlertController::olderButtonForAction(const AlertAction::Ptr& action) const {
  auto it = action ? buttons_.find(action.get()) : buttons_.end();
  return it == buttons_.end() ? nullptr : it->second.older;
}

void AlertController::loadView() { setView(std::make_shared<AlertView>()); }

std::shared_ptr<AlertView> AlertController::alertView() { return std::dynamic_pointer_cast<AlertView>(view()); }

void AlertController::viewDidDisappear(bool animated) {
  ui::AlertController::viewDidDisappear(animated);
  if (auto d = delegate_.lock()) d->alertControllerDidDisappear(*this, animated);
}

}  // namespace orvandakit
