// Which controller presents: the context-defining ancestor for the styles
// that cover only the current context, the root of the containment tree
// otherwise.
#include "platform/ui/PresentationController.h"
#include "platform/ui/ViewController.h"

namespace platform::ui {

ViewController::Ptr ViewController::presentingContextFor(const ViewController& controller) {
  const ModalPresentationStyle style = resolvedPresentationStyle(controller.modalPresentationStyle());
  if (style == ModalPresentationStyle::CurrentContext || style == ModalPresentationStyle::OverCurrentContext) {
    for (Ptr c = shared_from_this(); c; c = c->parent()) {
      if (c->definesPresentationContext_) return c;
    }
  }
  return presentationContext();
}

}  // namespace platform::ui
