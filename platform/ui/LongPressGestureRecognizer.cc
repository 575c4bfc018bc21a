#include "platform/ui/LongPressGestureRecognizer.h"

#include <cmath>

namespace platform::ui {

void LongPressGestureRecognizer::touchesBegan(const std::vector<Touch>& touches) {
  (void)touches;
  if (state() != GestureRecognizerState::Possible) return;
  if (numberOfTouches() > touchesRequired_) return setState(GestureRecognizerState::Failed);
  if (numberOfTouches() < touchesRequired_ || waiting_) return;
  waiting_ = true;
  start_ = centroidInWindow();
  runAfter(minimumPressDuration_, [this] {
    if (state() == GestureRecognizerState::Possible && numberOfTouches() == touchesRequired_) {
      setState(GestureRecognizerState::Began);
    }
  });
}

void LongPressGestureRecognizer::touchesMoved(const std::vector<Touch>& touches) {
  (void)touches;
  if (state() == GestureRecognizerState::Possible) {
    Point now = centroidInWindow();
    if (std::hypot(now.x - start_.x, now.y - start_.y) > allowableMovement_) {
      setState(GestureRecognizerState::Failed);
    }
    return;
  }
  setState(GestureRecognizerState::Changed);
}

void LongPressGestureRecognizer::touchesEnded(const std::vector<Touch>& touches) {
  (void)touches;
  bool active = state() == GestureRecognizerState::Began || state() == GestureRecognizerState::Changed;
  if (active && numberOfTouches() < touchesRequired_) return setState(GestureRecognizerState::Ended);
  if (!active) setState(GestureRecognizerState::Failed);
}

}  // namespace platform::ui
