#include "platform/ui/Switch.h"

namespace platform::ui {

// The platform keeps a switch at its own size whatever frame it is given.
Switch::Switch(Rect frame) : Control(Rect{frame.origin, kSize}) {}

void Switch::setOn(bool on, bool animated) {
  (void)animated;  // the change shows at once; nothing is drawn in between
  on_ = on;
}

void Switch::endTracking(const Touch& touch, bool inside) {
  (void)touch;
  if (!inside) return;
  on_ = !on_;
  sendActions(ControlEvents::ValueChanged);
  sendActions(ControlEvents::PrimaryActionTriggered);
}

}  // namespace platform::ui
