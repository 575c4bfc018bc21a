#include "platform/ui/SwipeGestureRecognizer.h"

#include <cmath>

namespace platform::ui {

void SwipeGestureRecognizer::touchesBegan(const std::vector<Touch>& touches) {
  (void)touches;
  if (numberOfTouches() > touchesRequired_) return setState(GestureRecognizerState::Failed);
  start_ = centroidInWindow();
  started_ = true;
}

void SwipeGestureRecognizer::touchesMoved(const std::vector<Touch>& touches) {
  (void)touches;
  if (!started_ || state() != GestureRecognizerState::Possible) return;
  Point now = centroidInWindow();
  double dx = now.x - start_.x, dy = now.y - start_.y;
  struct Way {
    uint32_t direction;
    double along;
    double across;
  };
  const Way ways[] = {{SwipeDirection::Right, dx, dy},
                      {SwipeDirection::Left, -dx, dy},
                      {SwipeDirection::Down, dy, dx},
                      {SwipeDirection::Up, -dy, dx}};
  for (const auto& way : ways) {
    if (way.along < kMinimumDistance) continue;
    bool straight = std::fabs(way.across) < way.along / 2;
    if (straight && (direction_ & way.direction) && numberOfTouches() == touchesRequired_) {
      return setState(GestureRecognizerState::Recognized);
    }
    return setState(GestureRecognizerState::Failed);
  }
}

void SwipeGestureRecognizer::touchesEnded(const std::vector<Touch>& touches) {
  (void)touches;
  if (state() == GestureRecognizerState::Possible) setState(GestureRecognizerState::Failed);
}

}  // namespace platform::ui
