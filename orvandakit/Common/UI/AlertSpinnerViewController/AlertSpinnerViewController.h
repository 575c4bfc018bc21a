#pragma once

// A small dialog for something that takes a moment: a card with a close
// button and a spinner over a loading text, until the caller hands it a
// child controller whose view and title then fill it. Every lookup of
// "AlertSpinnerViewController_API" makes a new dialog. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/ServiceRegistry/SRLAPI.h"
#include "platform/ui/ViewController.h"

class AlertSpinnerViewController {
 public:
  virtual ~AlertSpinnerViewController() = default;

  // The text under the spinner.
  virtual const std::optional<std::string>& loadingText() const = 0;
  virtual void setLoadingText(std::optional<std::string> text) = 0;
  // Called after the close button has closed the dialog.
  virtual const std::function<void()>& onClose() const = 0;
  virtual void setOnClose(std::function<void()> onClose) = 0;
  // Puts |child|'s view into the dialog and its title on the dialog's; the
  // spinner and loading text go away. Resizes at once, or with a short
  // animation and the new content fading in when |animated|.
  virtual void showContentViewController(const platform::ui::ViewController::Ptr& child, bool animated) = 0;

  // The dialog as a view controller, to present (only view controllers
  // implement this interface).
  virtual platform::ui::ViewController::Ptr viewController() = 0;
};

SRL_API(AlertSpinnerViewController, SRLScopeTypeApplication);
