#include "orvandakit/UI/AlertUIService/AlertController.h"

#include <algorithm>

#include "platform/app/ApplicationNotifications.h"
#include "uikit/components/Button/ZUVButton.h"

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
  // The newer generation is the kit's button, which the brand styles theme;
  // alert titles keep their case.
  auto kitButton = ZUVButton::create();
  kitButton->setUppercaseTitle(false);
  Buttons b{ui::Button::create(), std::move(kitButton)};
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

void AlertController::viewWillAppear(bool animated) {
  ui::AlertController::viewWillAppear(animated);
  auto v = alertView();
  if (!v) return;
  AlertViewContent content;
  content.title = title();
  content.message = attributedMessage_;
  content.titleAlignment = titleAlignment_;
  content.accessory = accessoryView();
  content.cornerRadius = cornerRadius_;
  for (const auto& action : actions()) {
    if (auto button = usesNewerButtons_ ? newerButtonForAction(action) : olderButtonForAction(action)) {
      content.buttons.push_back(std::move(button));
    }
  }
  v->setContent(std::move(content));
}

void AlertController::viewDidDisappear(bool animated) {
  ui::AlertController::viewDidDisappear(animated);
  if (auto d = delegate_.lock()) d->alertControllerDidDisappear(*this, animated);
}

}  // namespace orvandakit
