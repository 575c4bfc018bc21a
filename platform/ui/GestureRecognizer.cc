#include "platform/ui/GestureRecognizer.h"

#include <chrono>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/ui/TouchDispatcher.h"
#include "platform/ui/View.h"

namespace platform::ui {

GestureRecognizer::GestureRecognizer(Action action) {
  if (action) actions_.push_back(std::move(action));
}

void GestureRecognizer::addAction(Action action) {
  if (action) actions_.push_back(std::move(action));
}

void GestureRecognizer::setEnabled(bool enabled) {
  enabled_ = enabled;
  if (!enabled) TouchDispatcher::shared().recognizerDisabled(*this);
}

void GestureRecognizer::requireToFail(const std::shared_ptr<GestureRecognizer>& other) {
  if (!other || other.get() == this) return;
  failureRequirements_.push_back(other);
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
    lastLocationInWindow_ = touch->locationInWindow;
  }
  auto d = delegate();
  if (d && !d->gestureRecognizerShouldBegin(*this)) {
    state_ = GestureRecognizerState::Possible;
    return false;
  }
  state_ = GestureRecognizerState::Recognized;
  for (const auto& action : std::vector<Action>(actions_)) action(*this);
  state_ = GestureRecognizerState::Possible;
  return true;
}

Point GestureRecognizer::centroidInWindow() const {
  if (touches_.empty()) return lastLocationInWindow_;
  Point sum;
  for (const auto& [id, t] : touches_) {
    sum.x += t.locationInWindow.x;
    sum.y += t.locationInWindow.y;
  }
  auto n = static_cast<double>(touches_.size());
  return {sum.x / n, sum.y / n};
}

std::vector<Touch> GestureRecognizer::activeTouches() const {
  std::vector<Touch> out;
  for (const auto& [id, t] : touches_) out.push_back(t);
  return out;
}

Point GestureRecognizer::locationIn(const View& target) const {
  if (touches_.empty() && !hasLastTouch_) return Point{};
  Touch at;
  at.locationInWindow = centroidInWindow();
  return at.locationIn(target);
}

void GestureRecognizer::touchesEnded(const std::vector<Touch>& touches) {
  (void)touches;
  if (touches_.empty() && state_ == GestureRecognizerState::Possible && !pendingState_) {
    setState(GestureRecognizerState::Failed);
  }
}

void GestureRecognizer::touchesCancelled(const std::vector<Touch>& touches) {
  (void)touches;
  setState(GestureRecognizerState::Cancelled);
}

void GestureRecognizer::setState(GestureRecognizerState state) { TouchDispatcher::shared().requestState(*this, state); }

void GestureRecognizer::runAfter(double seconds, std::function<void()> fn) {
  std::weak_ptr<GestureRecognizer> weak = weak_from_this();
  uint64_t generation = generation_;
  auto delay = std::chrono::duration_cast<platform::dispatch::Duration>(std::chrono::duration<double>(seconds));
  platform::dispatch::DispatchQueue::main()->after(delay, [weak, generation, fn = std::move(fn)] {
    auto self = weak.lock();
    if (self && self->generation_ == generation) fn();
  });
}

void GestureRecognizer::resetToPossible() {
  ++generation_;
  state_ = GestureRecognizerState::Possible;
  pendingState_.reset();
  touches_.clear();
  reset();
}

std::shared_ptr<GestureRecognizer> sendTap(View& root, Point point) {
  auto hit = root.hitTest(point);
  if (!hit) return nullptr;
  Touch touch;
  touch.view = hit;
  touch.locationInWindow = root.convertPoint(point, nullptr);
  touch.previousLocationInWindow = touch.locationInWindow;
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
