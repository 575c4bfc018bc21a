#include "orvandakit/Common/Util/Accessibility/AccessibilityCustomAction.h"

std::shared_ptr<AccessibilityCustomAction> AccessibilityCustomAction::make(std::string name,
                                                                         std::function<void()> action) {
  return std::shared_ptr<AccessibilityCustomAction>(new AccessibilityCustomAction(std::move(name), std::move(action)));
}

void AccessibilityCustomAction::performAction() {
  // The callback may drop the element's last reference to this action.
  const auto keepAlive = shared_from_this();
  if (action_) action_();
}

platform::ui::AccessibilityCustomAction AccessibilityCustomAction::platformAction() {
  auto self = shared_from_this();
  return {name_, [self] {
            self->performAction();
            return true;
          }};
}

std::shared_ptr<AccessibilityCustomActionWithSender> AccessibilityCustomActionWithSender::make(
    std::string name, const std::shared_ptr<platform::ui::View>& sender, Action action) {
  return std::shared_ptr<AccessibilityCustomActionWithSender>(
      new AccessibilityCustomActionWithSender(std::move(name), sender, std::move(action)));
}

bool AccessibilityCustomActionWithSender::performActionWithSender() {
  const auto keepAlive = shared_from_this();
  const auto sender = sender_.lock();
  if (!sender) return false;
  if (action_) action_(*sender);
  return true;
}

platform::ui::AccessibilityCustomAction AccessibilityCustomActionWithSender::platformAction() {
  auto self = shared_from_this();
  return {name_, [self] { return self->performActionWithSender(); }};
}
