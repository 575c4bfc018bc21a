#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ViewController.h"

namespace platform::ui {

enum class AlertControllerStyle : int { ActionSheet = 0, Alert = 1 };
enum class AlertActionStyle : int { Default = 0, Cancel = 1, Destructive = 2 };
// How strongly a button is drawn (themed alerts).
enum class AlertActionEmphasis : int { Low = 0, Medium = 1, High = 2 };

class AlertAction {
 public:
  using Ptr = std::shared_ptr<AlertAction>;
  using Handler = std::function<void(AlertAction& action)>;

  static Ptr create(std::string title, AlertActionStyle style = AlertActionStyle::Default, Handler handler = nullptr);

  const std::string& title() const { return title_; }
  AlertActionStyle style() const { return style_; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  AlertActionEmphasis emphasis() const { return emphasis_; }
  void setEmphasis(AlertActionEmphasis e) { emphasis_ = e; }
  const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
  void setAccessibilityIdentifier(std::string id) { accessibilityIdentifier_ = std::move(id); }
  bool hasHandler() const { return static_cast<bool>(handler_); }

 private:
  friend class AlertController;
  std::string title_;
  AlertActionStyle style_ = AlertActionStyle::Default;
  Handler handler_;
  bool enabled_ = true;
  AlertActionEmphasis emphasis_ = AlertActionEmphasis::Low;
  std::string accessibilityIdentifier_;
};

// A modal alert or action sheet: title, message, buttons and an optional
// accessory view between the text and the buttons. Present it like any
// controller; a tap on a button dismisses it and then runs the button's
// handler.
class AlertController : public ViewController {
 public:
  using Ptr = std::shared_ptr<AlertController>;

  static Ptr create(std::string title, std::string message,
                    AlertControllerStyle style = AlertControllerStyle::Alert);
  AlertController(std::string title, std::string message, AlertControllerStyle style);
  const char* typeName() const override { return "AlertController"; }

  // The title is the controller's title (empty: none).
  const std::string& message() const { return message_; }
  void setMessage(std::string message) { message_ = std::move(message); }
  AlertControllerStyle preferredStyle() const { return style_; }

  const std::vector<AlertAction::Ptr>& actions() const { return actions_; }
  void addAction(const AlertAction::Ptr& action);
  AlertAction::Ptr preferredAction() const { return preferredAction_; }
  // Must be one of the actions; others are ignored with a warning.
  void setPreferredAction(const AlertAction::Ptr& action);
  AlertAction::Ptr actionWithTitle(const std::string& title) const;

  const View::Ptr& accessoryView() const { return accessoryView_; }
  void setAccessoryView(View::Ptr view) { accessoryView_ = std::move(view); }
  bool dismissesOnBackgroundTap() const { return dismissOnBackgroundTap_; }
  void setDismissesOnBackgroundTap(bool dismisses) { dismissOnBackgroundTap_ = dismisses; }

  // A user tap on a button: refused (false) when the action is disabled, not
  // one of this alert's, or the alert is not presented. Otherwise the alert
  // is dismissed and the handler runs once the dismissal has finished.
  bool tapAction(const AlertAction::Ptr& action);
  bool tapActionWithTitle(const std::string& title);
  // A tap outside the alert: dismisses it when allowed; no handler runs.
  bool tapBackground();

 private:
  std::string message_;
  AlertControllerStyle style_;
  std::vector<AlertAction::Ptr> actions_;
  AlertAction::Ptr preferredAction_;
  View::Ptr accessoryView_;
  bool dismissOnBackgroundTap_ = true;
  bool actionTaken_ = false;
};

}  // namespace platform::ui
