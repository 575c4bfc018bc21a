#include "platform/ui/GestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

void TapGestureRecognizer::touchesBegan(const std::vector<Touch>& touches) {
  (void)touches;
  cancelPendingRuns();  // the next tap came in time
  if (fingersThisTap_ == 0) tapStart_ = centroidInWindow();
  fingersThisTap_ = std::max(fingersThisTap_, numberOfTouches());
  if (fingersThisTap_ > touchesRequired_) setState(GestureRecognizerState::Failed);
}

void TapGestureRecognizer::touchesMoved(const std::vector<Touch>& touches) {
  (void)touches;
  Point now = centroidInWindow();
  if (std::hypot(now.x - tapStart_.x, now.y - tapStart_.y) > kAllowableMovement) {
    setState(GestureRecognizerState::Failed);
  }
}

void TapGestureRecognizer::touchesEnded(const std::vector<Touch>& touches) {
  (void)touches;
  if (numberOfTouches() > 0) return;  // the tap ends with its last finger
  if (fingersThisTap_ != touchesRequired_) return setState(GestureRecognizerState::Failed);
  fingersThisTap_ = 0;
  if (++tapsSoFar_ >= taps_) return setState(GestureRecognizerState::Recognized);
  // Wait for the next tap; without one in time this is not our gesture.
  runAfter(kMaximumTapInterval, [this] { setState(GestureRecognizerState::Failed); });
}

void TapGestureRecognizer::reset() {
  tapsSoFar_ = 0;
  fingersThisTap_ = 0;
}

}  // namespace platform::ui
