#include "platform/ui/GestureRecognizer.h"

#include "platform/ui/View.h"

namespace platform::ui {

Point Touch::locationIn(const View& target) const {
  // Window coordinates are the root's coordinates.
  Point origin = target.convertPoint(Point{}, nullptr);
  return {locationInWindow.x - origin.x, locationInWindow.y - origin.y};
}

GestureRecognizer::GestureRecognizer(Action action) {
  if (action) actions_.push_back(std::move(action));
}

void GestureRecognizer::addAction(Action action) {
  if (action) actions_.push_back(std::move(action));
}

bool GestureRecognizer::receivesTouch(const Touch& touch) {
  if (!enabled_) return false;
  auto d = delegate();
  return !d || d->shouldReceiveTouch(*this, touch);
}

bool GestureRecognizer::recognize(const Touch* touch) {
  if (!enabled_) return false;
  auto keep = weak_from_this().lock();
  if (touch) {
    lastTouch_ = *touch;
    hasLastTouch_ = true;
  }
  auto d = delegate();
  if (d && !d->gestureRecognizerShouldBegin(*this)) {
    state_ = GestureRecognizerState::Failed;
    state_ = GestureRecognizerState::Possible;
    return false;
  }
  state_ = GestureRecognizerState::Recognized;
  for (const auto& action : std::vector<Action>(actions_)) action(*this);
  state_ = GestureRecognizerState::Possible;
  return true;
}

Point GestureRecognizer::locationIn(const View& target) const {
  return hasLastTouch_ ? lastTouch_.locationIn(target) : Point{};
}

std::shared_ptr<GestureRecognizer> sendTap(View& root, Point point) {
  auto hit = root.hitTest(point);
  if (!hit) return nullptr;
  Touch touch{hit, root.convertPoint(point, nullptr)};
  for (View* v = hit.get(); v; v = v->superview().get()) {
    for (const auto& recognizer : std::vector<std::shared_ptr<GestureRecognizer>>(v->gestureRecognizers())) {
      if (!dynamic_cast<TapGestureRecognizer*>(recognizer.get())) continue;
      if (!recognizer->receivesTouch(touch)) continue;
      if (recognizer->recognize(&touch)) return recognizer;
    }
    if (v == &root) break;
  }
  return nullptr;
}

}  // namespace platform::ui
