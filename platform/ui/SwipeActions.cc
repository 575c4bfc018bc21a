#include "platform/ui/SwipeActions.h"

#include <cmath>

namespace platform::ui {

Color ContextualAction::backgroundColor() const {
  if (backgroundColor_) return *backgroundColor_;
  return style_ == ContextualActionStyle::Destructive ? Color::fromHex(0xFF3B30) : Color::fromHex(0xC7C7CC);
}

void HorizontalSwipePanRecognizer::touchesBegan(const std::vector<Touch>& touches) {
  if (numberOfTouches() > 1) {
    if (state() == GestureRecognizerState::Possible) setState(GestureRecognizerState::Failed);
    return;
  }
  start_ = centroidInWindow();
  lastX_ = start_.x;
  lastTime_ = touches.empty() ? 0 : touches.front().timestamp;
}

void HorizontalSwipePanRecognizer::touchesMoved(const std::vector<Touch>& touches) {
  Point now = centroidInWindow();
  double time = touches.empty() ? lastTime_ : touches.front().timestamp;
  if (time > lastTime_) velocity_ = (now.x - lastX_) / (time - lastTime_);
  lastX_ = now.x;
  lastTime_ = time;
  translation_ = now.x - start_.x;
  if (state() != GestureRecognizerState::Possible) return setState(GestureRecognizerState::Changed);
  double across = std::fabs(translation_);
  double along = std::fabs(now.y - start_.y);
  if (along >= kHysteresis && along >= across) return setState(GestureRecognizerState::Failed);
  if (across < kHysteresis || across <= along) return;
  if (check_ && !check_(start_, translation_ < 0)) return setState(GestureRecognizerState::Failed);
  setState(GestureRecognizerState::Began);
}

void HorizontalSwipePanRecognizer::touchesEnded(const std::vector<Touch>& touches) {
  (void)touches;
  if (numberOfTouches() > 0) return;
  bool active = state() == GestureRecognizerState::Began || state() == GestureRecognizerState::Changed;
  setState(active ? GestureRecognizerState::Ended : GestureRecognizerState::Failed);
}

void HorizontalSwipePanRecognizer::reset() {
  start_ = {};
  translation_ = 0;
  velocity_ = 0;
  lastX_ = 0;
  lastTime_ = 0;
}

}  // namespace platform::ui
