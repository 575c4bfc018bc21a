#include "platform/ui/Responder.h"

#include "platform/ui/Keyboard.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace platform::ui {
namespace {

// Set while endEditing(true) resigns a responder that would refuse.
bool gForcingResign = false;
// Set while one view hands first responder to another: the keyboard stays up
// between two text inputs instead of hiding and showing again.
int gHandOverDepth = 0;

}  // namespace

void Responder::touchesBegan(const std::vector<Touch>& touches) {
  if (auto* next = nextResponder()) next->touchesBegan(touches);
}

void Responder::touchesMoved(const std::vector<Touch>& touches) {
  if (auto* next = nextResponder()) next->touchesMoved(touches);
}

void Responder::touchesEnded(const std::vector<Touch>& touches) {
  if (auto* next = nextResponder()) next->touchesEnded(touches);
}

void Responder::touchesCancelled(const std::vector<Touch>& touches) {
  if (auto* next = nextResponder()) next->touchesCancelled(touches);
}

Responder* View::nextResponder() const {
  if (auto vc = owningViewController()) return vc.get();
  return superview().get();
}

Responder* ViewController::nextResponder() const {
  if (auto v = viewIfLoaded()) {
    if (auto sup = v->superview()) return sup.get();
  }
  if (auto presenting = presentingViewController()) return presenting.get();
  return parent().get();
}

View::Ptr Window::firstResponder() const {
  auto responder = firstResponder_.lock();
  if (responder && responder->isDescendantOf(*this)) return responder;
  return nullptr;
}

bool View::isFirstResponder() const {
  auto w = window();
  return w && w->firstResponder().get() == this;
}

bool View::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  auto w = window();
  if (!w || !canBecomeFirstResponder()) return false;
  auto previous = w->firstResponder();
  if (previous) {
    ++gHandOverDepth;
    bool resigned = previous->resignFirstResponder();
    --gHandOverDepth;
    if (!resigned) return false;
  }
  // Resigning may have run delegate code that moved this view.
  if (window() != w) return false;
  w->firstResponder_ = weak_from_this();
  Keyboard::shared().firstResponderDidChange(*this);
  return true;
}

bool View::resignFirstResponder() {
  if (!isFirstResponder()) return true;
  if (!gForcingResign && !canResignFirstResponder()) return false;
  window()->firstResponder_.reset();
  if (gHandOverDepth == 0) Keyboard::shared().firstResponderDidChange(*this);
  return true;
}

bool View::endEditing(bool force) {
  auto w = window();
  auto responder = w ? w->firstResponder() : nullptr;
  if (!responder || !responder->isDescendantOf(*this)) return true;
  bool previous = gForcingResign;
  gForcingResign = force;
  bool resigned = responder->resignFirstResponder();
  gForcingResign = previous;
  return resigned;
}

}  // namespace platform::ui
