#include "platform/ui/GestureRecognizer.h"

#include <cmath>

#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform::ui {

Point PanGestureRecognizer::translationIn(const View* view) const {
  (void)view;  // without transforms a vector is the same in every view
  if (!started_) return base_;
  Point now = centroidInWindow();
  return {base_.x + now.x - start_.x, base_.y + now.y - start_.y};
}

void PanGestureRecognizer::setTranslation(Point translation, const View* view) {
  (void)view;
  base_ = translation;
  start_ = centroidInWindow();
}

Point PanGestureRecognizer::velocityIn(const View* view) const {
  (void)view;
  return velocity_;
}

void PanGestureRecognizer::touchesBegan(const std::vector<Touch>& touches) {
  if (numberOfTouches() > maximumTouches_) {
    if (state() == GestureRecognizerState::Possible) setState(GestureRecognizerState::Failed);
    return;
  }
  // A finger added or lifted moves the centre: measure from the new one.
  Point now = centroidInWindow();
  if (!started_) {
    started_ = true;
    if (!acceptsStart(now)) return setState(GestureRecognizerState::Failed);
  } else {
    base_ = {base_.x + last_.x - start_.x, base_.y + last_.y - start_.y};
  }
  start_ = now;
  last_ = now;
  lastTime_ = touches.empty() ? 0 : touches.front().timestamp;
}

void PanGestureRecognizer::touchesMoved(const std::vector<Touch>& touches) {
  Point now = centroidInWindow();
  double time = touches.empty() ? lastTime_ : touches.front().timestamp;
  if (time > lastTime_) {
    velocity_ = {(now.x - last_.x) / (time - lastTime_), (now.y - last_.y) / (time - lastTime_)};
  }
  last_ = now;
  lastTime_ = time;
  if (state() == GestureRecognizerState::Possible) {
    Point moved = translationIn(nullptr);
    bool enoughFingers = numberOfTouches() >= minimumTouches_;
    if (enoughFingers && std::hypot(moved.x - base_.x, moved.y - base_.y) >= kHysteresis) {
      setState(GestureRecognizerState::Began);
    }
    return;
  }
  setState(GestureRecognizerState::Changed);
}

void PanGestureRecognizer::touchesEnded(const std::vector<Touch>& touches) {
  (void)touches;
  bool active = state() == GestureRecognizerState::Began || state() == GestureRecognizerState::Changed;
  if (numberOfTouches() == 0 || (active && numberOfTouches() < minimumTouches_)) {
    return setState(active ? GestureRecognizerState::Ended : GestureRecognizerState::Failed);
  }
  base_ = {base_.x + last_.x - start_.x, base_.y + last_.y - start_.y};
  start_ = centroidInWindow();
  last_ = start_;
}

void PanGestureRecognizer::reset() {
  started_ = false;
  start_ = base_ = last_ = velocity_ = Point{};
  lastTime_ = 0;
}

bool ScreenEdgePanGestureRecognizer::acceptsStart(Point start) const {
  auto v = view();
  auto w = v ? v->window() : nullptr;
  if (!w) return false;
  Rect b = w->bounds();
  return ((edges_ & RectEdge::Left) && start.x - b.minX() <= kEdgeMargin) ||
         ((edges_ & RectEdge::Right) && b.maxX() - start.x <= kEdgeMargin) ||
         ((edges_ & RectEdge::Top) && start.y - b.minY() <= kEdgeMargin) ||
         ((edges_ & RectEdge::Bottom) && b.maxY() - start.y <= kEdgeMargin);
}

}  // namespace platform::ui
