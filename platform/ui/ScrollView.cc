#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/ui/Diagnostics.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/RefreshControl.h"

namespace platform::ui {
namespace {

constexpr auto kFrame = std::chrono::nanoseconds(1'000'000'000 / 60);

// How far content dragged |overshoot| points past an edge appears to move,
// given the visible length |dimension|: it follows less the further it goes.
double rubberBand(double overshoot, double dimension) {
  if (dimension <= 0) return 0;
  constexpr double kResistance = 0.55;
  return (1 - 1 / (overshoot * kResistance / dimension + 1)) * dimension;
}

double finiteOrZero(double v, bool& bad) {
  if (std::isfinite(v)) return v;
  bad = true;
  return 0;
}

Point sanitized(Point p, const char* what) {
  bool bad = false;
  Point out{finiteOrZero(p.x, bad), finiteOrZero(p.y, bad)};
  if (bad) warn(std::string("Non-finite ") + what + " replaced by 0");
  return out;
}

int64_t nowNs() { return platform::dispatch::clock().now().time_since_epoch().count(); }

}  // namespace

ScrollView::~ScrollView() = default;

std::any ScrollView::valueForKey(const std::string& key) const {
  if (key == "contentOffset") return contentOffset();
  if (key == "contentSize") return contentSize_;
  if (key == "contentInset") return contentInset_;
  if (key == "zoomScale") return zoomScale_;
  return {};
}

void ScrollView::setContentOffset(Point offset) { setContentOffset(offset, false); }

void ScrollView::setContentOffset(Point offset, bool animated) {
  offset = sanitized(offset, "content offset");
  stopDeceleration();
  applyOffset(offset);
  if (animated) {
    std::weak_ptr<View> weak = weak_from_this();
    platform::dispatch::DispatchQueue::main()->async([weak] {
      auto self = std::static_pointer_cast<ScrollView>(weak.lock());
      if (!self) return;
      if (auto d = self->scrollDelegate()) d->scrollViewDidEndScrollingAnimation(*self);
    });
  }
}

void ScrollView::applyOffset(Point offset) {
  Point old = contentOffset();
  if (old == offset) return;
  View::Ptr keep = weak_from_this().lock();  // may be unowned (on the stack)
  Rect b = bounds();
  b.origin = offset;
  setBounds(b);
  didChangeValue("contentOffset", old, offset);
  contentOffsetDidChange();
  if (didScroll_) {
    auto handler = didScroll_;
    handler(*this);
  }
  if (auto d = scrollDelegate()) d->scrollViewDidScroll(*this);
}

void ScrollView::setContentSize(Size size) {
  bool bad = false;
  size = {finiteOrZero(size.width, bad), finiteOrZero(size.height, bad)};
  if (bad) warn("Non-finite content size replaced by 0");
  Size old = contentSize_;
  contentSize_ = size;
  if (old != size) didChangeValue("contentSize", old, size);
}

void ScrollView::setContentInset(EdgeInsets insets) {
  EdgeInsets old = contentInset_;
  contentInset_ = insets;
  if (old != insets) {
    didChangeValue("contentInset", old, insets);
    placeRefreshControl();
    if (auto d = scrollDelegate()) d->scrollViewDidChangeAdjustedContentInset(*this);
  }
}

bool ScrollView::scrollToTop() {
  auto d = scrollDelegate();
  if (!scrollsToTop_ || (d && !d->scrollViewShouldScrollToTop(*this))) return false;
  stopDeceleration();
  applyOffset({contentOffset().x, minimumContentOffset().y});
  std::weak_ptr<View> weak = weak_from_this();
  platform::dispatch::DispatchQueue::main()->async([weak] {
    auto self = std::static_pointer_cast<ScrollView>(weak.lock());
    if (!self) return;
    if (auto d = self->scrollDelegate()) d->scrollViewDidScrollToTop(*self);
  });
  return true;
}

bool ScrollView::scrollsVertically() const {
  return alwaysBounceVertical_ || contentSize_.height + contentInset_.top + contentInset_.bottom > bounds().height();
}

bool ScrollView::scrollsHorizontally() const {
  return alwaysBounceHorizontal_ || contentSize_.width + contentInset_.left + contentInset_.right > bounds().width();
}

EdgeInsets ScrollView::adjustedContentInset() const {
  EdgeInsets in = contentInset_;
  EdgeInsets safe = safeAreaInsets();
  bool vertical = false;
  bool horizontal = false;
  switch (adjustment_) {
    case ContentInsetAdjustmentBehavior::Never:
      break;
    case ContentInsetAdjustmentBehavior::Always:
      vertical = horizontal = true;
      break;
    case ContentInsetAdjustmentBehavior::ScrollableAxes:
      vertical = scrollsVertically();
      horizontal = scrollsHorizontally();
      break;
    case ContentInsetAdjustmentBehavior::Automatic:
      vertical = true;
      horizontal = scrollsHorizontally();
      break;
  }
  if (vertical) {
    in.top += safe.top;
    in.bottom += safe.bottom;
  }
  if (horizontal) {
    in.left += safe.left;
    in.right += safe.right;
  }
  if (refreshControl_ && refreshControl_->isRefreshing()) in.top += RefreshControl::kHeight;
  return in;
}

Point ScrollView::minimumContentOffset() const {
  EdgeInsets in = adjustedContentInset();
  return {-in.left, -in.top};
}

Point ScrollView::maximumContentOffset() const {
  EdgeInsets in = adjustedContentInset();
  Point min = minimumContentOffset();
  return {std::max(min.x, contentSize_.width + in.right - bounds().width()),
          std::max(min.y, contentSize_.height + in.bottom - bounds().height())};
}

Point ScrollView::clampedOffset(Point offset) const {
  Point min = minimumContentOffset();
  Point max = maximumContentOffset();
  return {std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)};
}

void ScrollView::beginDragging() {
  if (!scrollEnabled_ || dragging_) return;
  View::Ptr keep = weak_from_this().lock();  // may be unowned (on the stack)
  stopDeceleration();
  dragging_ = true;
  dragStartOffset_ = contentOffset();
  dragTranslation_ = {};
  if (auto d = scrollDelegate()) d->scrollViewWillBeginDragging(*this);
}

void ScrollView::dragBy(Point translation) {
  if (!dragging_) return;
  translation = sanitized(translation, "drag translation");
  View::Ptr keep = weak_from_this().lock();  // may be unowned (on the stack)
  dragTranslation_.x += translation.x;
  dragTranslation_.y += translation.y;
  Point min = minimumContentOffset();
  Point max = maximumContentOffset();
  auto follow = [this](double start, double moved, double lo, double hi, bool scrolls, double dimension) {
    if (!scrolls) return start;
    double raw = start - moved;
    if (raw < lo) return bounces_ ? lo - rubberBand(lo - raw, dimension) : lo;
    if (raw > hi) return bounces_ ? hi + rubberBand(raw - hi, dimension) : hi;
    return raw;
  };
  Point next{follow(dragStartOffset_.x, dragTranslation_.x, min.x, max.x, scrollsHorizontally(), bounds().width()),
             follow(dragStartOffset_.y, dragTranslation_.y, min.y, max.y, scrollsVertically(), bounds().height())};
  applyOffset(next);
  if (refreshControl_ && !refreshControl_->isRefreshing() &&
      min.y - contentOffset().y >= RefreshControl::kTriggerDistance) {
    refreshControl_->userDidPull();
  }
}

Point ScrollView::targetForRelease(Point v) const {
  Point offset = contentOffset();
  if (pagingEnabled_) {
    auto page = [](double start, double current, double velocity, double size) {
      if (size <= 0) return current;
      double startPage = std::round(start / size);
      if (velocity > 0) return (startPage + 1) * size;
      if (velocity < 0) return (startPage - 1) * size;
      return std::round(current / size) * size;
    };
    return clampedOffset({page(dragStartOffset_.x, offset.x, v.x, bounds().width()),
                          page(dragStartOffset_.y, offset.y, v.y, bounds().height())});
  }
  Point min = minimumContentOffset();
  Point max = maximumContentOffset();
  auto project = [this](double current, double velocity, double lo, double hi) {
    // Content pulled past an edge springs back to it whatever the velocity.
    if (current < lo || current > hi) return std::clamp(current, lo, hi);
    return std::clamp(deceleration::projectedOffset(current, velocity, decelerationRate_), lo, hi);
  };
  return {project(offset.x, v.x, min.x, max.x), project(offset.y, v.y, min.y, max.y)};
}

void ScrollView::endDragging(Point velocityPerSecond) {
  if (!dragging_) return;
  View::Ptr keep = weak_from_this().lock();  // may be unowned (on the stack)
  dragging_ = false;
  velocityPerSecond = sanitized(velocityPerSecond, "drag velocity");
  // The finger's velocity, turned into the offset's (which moves the other
  // way) in points per millisecond.
  Point v{scrollsHorizontally() ? -velocityPerSecond.x / 1000 : 0,
          scrollsVertically() ? -velocityPerSecond.y / 1000 : 0};
  Point target = targetForRelease(v);
  auto d = scrollDelegate();
  if (d) d->scrollViewWillEndDragging(*this, v, target);
  target = clampedOffset(sanitized(target, "target content offset"));
  bool decelerate = target != contentOffset();
  if (d) d->scrollViewDidEndDragging(*this, decelerate);
  if (!decelerate) return;
  if (d) d->scrollViewWillBeginDecelerating(*this);
  startDeceleration(target);
}

void ScrollView::startDeceleration(Point target) {
  decelerating_ = true;
  uint64_t generation = ++decelerationGeneration_;
  decelerationStart_ = contentOffset();
  decelerationTarget_ = target;
  decelerationStartNs_ = nowNs();
  decelerationDurationMs_ = std::max(deceleration::durationMs(target.x - decelerationStart_.x, decelerationRate_),
                                     deceleration::durationMs(target.y - decelerationStart_.y, decelerationRate_));
  std::weak_ptr<View> weak = weak_from_this();
  platform::dispatch::DispatchQueue::main()->after(kFrame, [weak, generation] {
    if (auto self = std::static_pointer_cast<ScrollView>(weak.lock())) self->decelerationStep(generation);
  });
}

void ScrollView::decelerationStep(uint64_t generation) {
  if (!decelerating_ || generation != decelerationGeneration_) return;
  View::Ptr keep = weak_from_this().lock();  // may be unowned (on the stack)
  double elapsedMs = static_cast<double>(nowNs() - decelerationStartNs_) / 1e6;
  if (elapsedMs >= decelerationDurationMs_) {
    applyOffset(decelerationTarget_);
    decelerating_ = false;
    if (auto d = scrollDelegate()) d->scrollViewDidEndDecelerating(*this);
    return;
  }
  applyOffset({deceleration::offsetAt(decelerationStart_.x, decelerationTarget_.x, decelerationRate_, elapsedMs),
               deceleration::offsetAt(decelerationStart_.y, decelerationTarget_.y, decelerationRate_, elapsedMs)});
  std::weak_ptr<View> weak = weak_from_this();
  platform::dispatch::DispatchQueue::main()->after(kFrame, [weak, generation] {
    if (auto self = std::static_pointer_cast<ScrollView>(weak.lock())) self->decelerationStep(generation);
  });
}

void ScrollView::stopDeceleration() {
  if (!decelerating_) return;
  decelerating_ = false;
  ++decelerationGeneration_;
}

void ScrollView::setScrollEnabled(bool enabled) {
  scrollEnabled_ = enabled;
  if (pan_) pan_->setEnabled(enabled);
}

std::shared_ptr<PanGestureRecognizer> ScrollView::panGestureRecognizer() {
  if (!pan_) {
    std::weak_ptr<View> weak = weak_from_this();
    pan_ = std::make_shared<PanGestureRecognizer>([weak](GestureRecognizer& recognizer) {
      if (auto self = std::static_pointer_cast<ScrollView>(weak.lock())) {
        self->handlePan(static_cast<PanGestureRecognizer&>(recognizer));
      }
    });
    pan_->setEnabled(scrollEnabled_);
  }
  if (!pan_->view() && !weak_from_this().expired()) addGestureRecognizer(pan_);
  return pan_;
}

void ScrollView::didMoveToSuperview() {
  View::didMoveToSuperview();
  if (!superview()) return;
  panGestureRecognizer();
  pinchGestureRecognizer();
}

void ScrollView::handlePan(PanGestureRecognizer& pan) {
  auto follow = [&] {
    Point t = pan.translationIn(this);
    dragBy({t.x - panTranslation_.x, t.y - panTranslation_.y});
    panTranslation_ = t;
  };
  switch (pan.state()) {
    case GestureRecognizerState::Began:
      panTranslation_ = {};
      beginDragging();
      follow();
      break;
    case GestureRecognizerState::Changed:
      follow();
      break;
    case GestureRecognizerState::Ended:
      follow();
      endDragging(pan.velocityIn(this));
      break;
    case GestureRecognizerState::Cancelled:
    case GestureRecognizerState::Failed:
      endDragging({});
      break;
    case GestureRecognizerState::Possible:
      break;
  }
}

void ScrollView::setRefreshControl(std::shared_ptr<RefreshControl> control) {
  if (refreshControl_ == control) return;
  if (refreshControl_) refreshControl_->removeFromSuperview();
  refreshControl_ = std::move(control);
  if (!refreshControl_) return;
  insertSubview(refreshControl_, 0);
  placeRefreshControl();
}

void ScrollView::placeRefreshControl() {
  if (!refreshControl_) return;
  refreshControl_->setFrame(Rect::make(0, -RefreshControl::kHeight, bounds().width(), RefreshControl::kHeight));
}

void ScrollView::refreshingDidChange() {
  placeRefreshControl();
  if (auto d = scrollDelegate()) d->scrollViewDidChangeAdjustedContentInset(*this);
  // Once refreshing ends the room kept for the control goes; content pulled
  // into it settles back.
  if (!dragging_ && !refreshControl_->isRefreshing() && contentOffset().y < minimumContentOffset().y) {
    startDeceleration(clampedOffset(contentOffset()));
  }
}

}  // namespace platform::ui
