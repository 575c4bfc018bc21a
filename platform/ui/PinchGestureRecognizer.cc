#include "platform/ui/PinchGestureRecognizer.h"

#include <cmath>

namespace platform::ui {

double PinchGestureRecognizer::spread() const {
  // The mean distance of the fingers from their centre, doubled: for two
  // fingers, the distance between them.
  if (numberOfTouches() < 2) return 0;
  Touch centre;
  centre.locationInWindow = centroidInWindow();
  double sum = 0;
  for (const auto& t : activeTouches()) {
    sum += std::hypot(t.locationInWindow.x - centre.locationInWindow.x, t.locationInWindow.y - centre.locationInWindow.y);
  }
  return 2 * sum / numberOfTouches();
}

void PinchGestureRecognizer::setScale(double scale) {
  baseScale_ = scale;
  scale_ = scale;
  startSpread_ = spread();
}

void PinchGestureRecognizer::touchesBegan(const std::vector<Touch>& touches) {
  if (numberOfTouches() > 2 && state() == GestureRecognizerState::Possible) {
    return setState(GestureRecognizerState::Failed);
  }
  if (numberOfTouches() == 2) {
    startSpread_ = spread();
    baseScale_ = scale_;
    lastTime_ = touches.empty() ? 0 : touches.front().timestamp;
  }
}

void PinchGestureRecognizer::touchesMoved(const std::vector<Touch>& touches) {
  if (numberOfTouches() < 2 || startSpread_ <= 0) return;
  double now = spread();
  double time = touches.empty() ? lastTime_ : touches.front().timestamp;
  double newScale = baseScale_ * now / startSpread_;
  if (time > lastTime_) velocity_ = (newScale - scale_) / (time - lastTime_);
  lastTime_ = time;
  if (state() == GestureRecognizerState::Possible) {
    if (std::fabs(now - startSpread_) < kHysteresis) return;
    scale_ = newScale;
    return setState(GestureRecognizerState::Began);
  }
  scale_ = newScale;
  setState(GestureRecognizerState::Changed);
}

void PinchGestureRecognizer::touchesEnded(const std::vector<Touch>& touches) {
  (void)touches;
  if (numberOfTouches() >= 2) return;
  bool active = state() == GestureRecognizerState::Began || state() == GestureRecognizerState::Changed;
  setState(active ? GestureRecognizerState::Ended : GestureRecognizerState::Failed);
}

void PinchGestureRecognizer::reset() {
  startSpread_ = 0;
  baseScale_ = 1;
  scale_ = 1;
  velocity_ = 0;
  lastTime_ = 0;
}

}  // namespace platform::ui
