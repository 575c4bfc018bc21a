#include "platform/ui/Control.h"

#include <algorithm>

namespace platform::ui {

Control::ActionId Control::addTarget(Action action, uint64_t events) {
  if (!action || events == 0) return 0;
  ActionId id = nextId_++;
  targets_.push_back({id, events, std::move(action)});
  return id;
}

void Control::removeTarget(ActionId id, uint64_t events) {
  for (auto& t : targets_) {
    if (t.id == id) t.events &= ~events;
  }
  targets_.erase(std::remove_if(targets_.begin(), targets_.end(), [](const Target& t) { return t.events == 0; }),
                 targets_.end());
}

uint64_t Control::allControlEvents() const {
  uint64_t all = 0;
  for (const auto& t : targets_) all |= t.events;
  return all;
}

void Control::sendActions(uint64_t events) {
  auto keep = shared_from_this();
  // Actions may add or remove targets while they run.
  std::vector<Target> snapshot = targets_;
  for (const auto& t : snapshot) {
    if ((t.events & events) == 0) continue;
    bool stillRegistered = std::any_of(targets_.begin(), targets_.end(),
                                       [&](const Target& live) { return live.id == t.id && (live.events & events); });
    if (stillRegistered) t.action(*this);
  }
}

void Control::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!enabled) highlighted_ = false;
  stateDidChange();
}

void Control::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
  if (highlighted_ == highlighted) return;
  highlighted_ = highlighted;
  stateDidChange();
}

uint32_t Control::state() const {
  uint32_t s = ControlState::Normal;
  if (highlighted_) s |= ControlState::Highlighted;
  if (!enabled_) s |= ControlState::Disabled;
  if (selected_) s |= ControlState::Selected;
  return s;
}

bool Control::pointInsideWithSlop(Point p) const {
  Rect b = bounds();
  return p.x >= b.minX() - kTrackingSlop && p.x <= b.maxX() + kTrackingSlop && p.y >= b.minY() - kTrackingSlop &&
         p.y <= b.maxY() + kTrackingSlop;
}

void Control::touchesBegan(const std::vector<Touch>& touches) {
  if (!enabled_ || touches.empty() || tracking_) return View::touchesBegan(touches);
  auto keep = shared_from_this();
  const Touch& touch = touches.front();
  touchInside_ = true;
  tracking_ = beginTracking(touch);
  setHighlighted(true);
  sendActions(touch.tapCount > 1 ? ControlEvents::TouchDown | ControlEvents::TouchDownRepeat
                                 : ControlEvents::TouchDown);
}

void Control::touchesMoved(const std::vector<Touch>& touches) {
  if (!tracking_ || touches.empty()) return;
  auto keep = shared_from_this();
  const Touch& touch = touches.front();
  bool wasInside = touchInside_;
  touchInside_ = pointInsideWithSlop(touch.locationIn(*this));
  tracking_ = continueTracking(touch);
  setHighlighted(touchInside_);
  uint64_t events = touchInside_ ? ControlEvents::TouchDragInside : ControlEvents::TouchDragOutside;
  if (touchInside_ != wasInside) events |= touchInside_ ? ControlEvents::TouchDragEnter : ControlEvents::TouchDragExit;
  sendActions(events);
}

void Control::touchesEnded(const std::vector<Touch>& touches) {
  if (touches.empty()) return;
  auto keep = shared_from_this();
  if (!tracking_ && !highlighted_) return;
  const Touch& touch = touches.front();
  touchInside_ = pointInsideWithSlop(touch.locationIn(*this));
  bool inside = touchInside_;
  tracking_ = false;
  setHighlighted(false);
  endTracking(touch, inside);
  sendActions(inside ? ControlEvents::TouchUpInside : ControlEvents::TouchUpOutside);
  if (inside && triggersPrimaryActionOnTouchUpInside()) sendActions(ControlEvents::PrimaryActionTriggered);
}

void Control::touchesCancelled(const std::vector<Touch>& touches) {
  (void)touches;
  if (!tracking_ && !highlighted_) return;
  auto keep = shared_from_this();
  tracking_ = false;
  touchInside_ = false;
  setHighlighted(false);
  cancelTracking();
  sendActions(ControlEvents::TouchCancel);
}

}  // namespace platform::ui
