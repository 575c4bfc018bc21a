#pragma once

#include <vector>

#include "platform/ui/KeyCommand.h"
#include "platform/ui/Touch.h"

namespace platform::ui {

// An object in the responder chain: views, view controllers and windows.
// Touches a responder does not handle go on to the next responder; key
// commands are looked up from the first responder outwards.
class Responder {
 public:
  virtual ~Responder() = default;

  // The next link of the chain (none at its end).
  virtual Responder* nextResponder() const { return nullptr; }

  virtual bool canBecomeFirstResponder() const { return false; }
  virtual bool canResignFirstResponder() const { return true; }
  // Only views in a window can be first responder; the rest refuse.
  virtual bool becomeFirstResponder() { return false; }
  virtual bool resignFirstResponder() { return true; }
  virtual bool isFirstResponder() const { return false; }

  // The screen reader's escape gesture (Accessibility.h): true when handled
  // (a modal screen closed, a menu dismissed); false passes it along.
  virtual bool accessibilityPerformEscape() { return false; }

  // Commands offered while this responder is in the chain.
  virtual std::vector<KeyCommand> keyCommands() const { return {}; }

  // Touches that land in this responder; by default passed along the chain.
  virtual void touchesBegan(const std::vector<Touch>& touches);
  virtual void touchesMoved(const std::vector<Touch>& touches);
  virtual void touchesEnded(const std::vector<Touch>& touches);
  virtual void touchesCancelled(const std::vector<Touch>& touches);
};

}  // namespace platform::ui
