#pragma once

// Screen-reader custom actions that carry a callback instead of a target and
// an action method. Elements hold them through platformAction(), which keeps
// the action alive as long as the element keeps the entry.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Accessibility.h"
#include "platform/ui/View.h"

class AccessibilityCustomAction : public std::enable_shared_from_this<AccessibilityCustomAction> {
 public:
  static std::shared_ptr<AccessibilityCustomAction> make(std::string name, std::function<void()> action);

  const std::string& name() const { return name_; }
  void performAction();
  // The entry for View::setAccessibilityCustomActions.
  platform::ui::AccessibilityCustomAction platformAction();

 private:
  AccessibilityCustomAction(std::string name, std::function<void()> action)
      : name_(std::move(name)), action_(std::move(action)) {}

  std::string name_;
  std::function<void()> action_;
};

// The same with the view the action is about, held weakly: once the view is
// gone the action does nothing.
class AccessibilityCustomActionWithSender : public std::enable_shared_from_this<AccessibilityCustomActionWithSender> {
 public:
  using Action = std::function<void(platform::ui::View&)>;
  static std::shared_ptr<AccessibilityCustomActionWithSender> make(std::string name,
                                                                   const std::shared_ptr<platform::ui::View>& sender,
                                                                   Action action);

  const std::string& name() const { return name_; }
  // False when the view no longer exists (nothing ran).
  bool performActionWithSender();
  platform::ui::AccessibilityCustomAction platformAction();

 private:
  AccessibilityCustomActionWithSender(std::string name, std::weak_ptr<platform::ui::View> sender, Action action)
      : name_(std::move(name)), sender_(std::move(sender)), action_(std::move(action)) {}

  std::string name_;
  std::weak_ptr<platform::ui::View> sender_;
  Action action_;
};
