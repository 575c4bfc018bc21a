// Zooming of ScrollView: programmatic scales, zoomToRect and pinches.

#include <algorithm>
#include <cmath>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/ui/Diagnostics.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/ScrollView.h"

namespace platform::ui {

View::Ptr ScrollView::zoomedView() const {
  auto d = scrollDelegate();
  return d ? d->viewForZooming(const_cast<ScrollView&>(*this)) : nullptr;
}

void ScrollView::setMinimumZoomScale(double scale) {
  if (!std::isfinite(scale) || scale <= 0) {
    warn("Unusable minimum zoom scale " + std::to_string(scale) + " ignored");
    return;
  }
  minimumZoomScale_ = scale;
  updatePinchEnabled();
}

void ScrollView::setMaximumZoomScale(double scale) {
  if (!std::isfinite(scale) || scale <= 0) {
    warn("Unusable maximum zoom scale " + std::to_string(scale) + " ignored");
    return;
  }
  maximumZoomScale_ = scale;
  updatePinchEnabled();
}

void ScrollView::updatePinchEnabled() {
  if (pinch_) pinch_->setEnabled(maximumZoomScale_ > minimumZoomScale_);
}

bool ScrollView::applyZoomScale(double scale, const View::Ptr& zoomed) {
  scale = std::clamp(scale, minimumZoomScale_, std::max(minimumZoomScale_, maximumZoomScale_));
  if (scale == zoomScale_) return false;
  if (zoomBaseSize_ == Size{}) {
    Size now = zoomed->bounds().size;
    zoomBaseSize_ = {now.width / zoomScale_, now.height / zoomScale_};
  }
  double old = zoomScale_;
  zoomScale_ = scale;
  Rect frame = zoomed->frame();
  frame.size = {zoomBaseSize_.width * scale, zoomBaseSize_.height * scale};
  zoomed->setFrame(frame);
  setContentSize(frame.size);
  didChangeValue("zoomScale", old, scale);
  if (auto d = scrollDelegate()) d->scrollViewDidZoom(*this);
  return true;
}

void ScrollView::setZoomScale(double scale, bool animated) {
  if (!std::isfinite(scale)) {
    warn("Non-finite zoom scale ignored");
    return;
  }
  View::Ptr zoomed = zoomedView();
  if (!zoomed) return;
  View::Ptr keep = weak_from_this().lock();  // may be unowned (on the stack)
  applyZoomScale(scale, zoomed);
  // The visible area may now lie outside the smaller content.
  Point clamped = clampedOffset(contentOffset());
  if (clamped != contentOffset()) applyOffset(clamped);
  if (animated) zoomAnimationEnded();
}

void ScrollView::zoomToRect(Rect rect, bool animated) {
  if (!std::isfinite(rect.minX()) || !std::isfinite(rect.minY()) || !std::isfinite(rect.width()) ||
      !std::isfinite(rect.height())) {
    warn("Non-finite zoom rectangle ignored");
    return;
  }
  View::Ptr zoomed = zoomedView();
  if (!zoomed) return;
  View::Ptr keep = weak_from_this().lock();
  Size visible = bounds().size;
  double scale = zoomScale_;
  if (rect.width() > 0 && rect.height() > 0) {
    scale = std::min(visible.width / rect.width(), visible.height / rect.height());
  }
  applyZoomScale(scale, zoomed);
  Point origin = zoomed->frame().origin;
  applyOffset(clampedOffset({origin.x + rect.midX() * zoomScale_ - visible.width / 2,
                             origin.y + rect.midY() * zoomScale_ - visible.height / 2}));
  if (animated) zoomAnimationEnded();
}

void ScrollView::zoomAnimationEnded() {
  uint64_t generation = ++zoomAnimationGeneration_;
  std::weak_ptr<View> weak = weak_from_this();
  platform::dispatch::DispatchQueue::main()->async([weak, generation] {
    auto self = std::static_pointer_cast<ScrollView>(weak.lock());
    if (!self || generation != self->zoomAnimationGeneration_) return;
    auto d = self->scrollDelegate();
    if (d) d->scrollViewDidEndZooming(*self, d->viewForZooming(*self), self->zoomScale_);
  });
}

std::shared_ptr<PinchGestureRecognizer> ScrollView::pinchGestureRecognizer() {
  if (!pinch_) {
    std::weak_ptr<View> weak = weak_from_this();
    pinch_ = std::make_shared<PinchGestureRecognizer>([weak](GestureRecognizer& recognizer) {
      if (auto self = std::static_pointer_cast<ScrollView>(weak.lock())) {
        self->handlePinch(static_cast<PinchGestureRecognizer&>(recognizer));
      }
    });
    updatePinchEnabled();
  }
  if (!pinch_->view() && !weak_from_this().expired()) addGestureRecognizer(pinch_);
  return pinch_;
}

void ScrollView::handlePinch(PinchGestureRecognizer& pinch) {
  View::Ptr zoomed = zoomedView();
  auto end = [&] {
    if (!zooming_) return;
    zooming_ = false;
    ++zoomAnimationGeneration_;
    if (auto d = scrollDelegate()) d->scrollViewDidEndZooming(*this, zoomed, zoomScale_);
  };
  switch (pinch.state()) {
    case GestureRecognizerState::Began: {
      if (!zoomed) return;
      stopDeceleration();
      zooming_ = true;
      pinchStartScale_ = zoomScale_;
      Point at = pinch.locationIn(*this);
      Point origin = zoomed->frame().origin;
      pinchAnchor_ = {(at.x - origin.x) / zoomScale_, (at.y - origin.y) / zoomScale_};
      if (auto d = scrollDelegate()) d->scrollViewWillBeginZooming(*this, zoomed);
      [[fallthrough]];
    }
    case GestureRecognizerState::Changed: {
      if (!zooming_ || !zoomed) return;
      // Where the fingers are in the visible area, before the offset moves.
      Point at = pinch.locationIn(*this);
      Point inView{at.x - contentOffset().x, at.y - contentOffset().y};
      applyZoomScale(pinchStartScale_ * pinch.scale(), zoomed);
      // Keep the point that was under the fingers under them.
      Point origin = zoomed->frame().origin;
      applyOffset(clampedOffset({origin.x + pinchAnchor_.x * zoomScale_ - inView.x,
                                 origin.y + pinchAnchor_.y * zoomScale_ - inView.y}));
      break;
    }
    case GestureRecognizerState::Ended:
    case GestureRecognizerState::Cancelled:
    case GestureRecognizerState::Failed:
      end();
      break;
    case GestureRecognizerState::Possible:
      break;
  }
}

}  // namespace platform::ui
