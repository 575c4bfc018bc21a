#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ui/Geometry.h"
#include "platform/ui/KeyValueObserving.h"
#include "platform/ui/ScrollViewDeceleration.h"
#include "platform/ui/View.h"

namespace platform::ui {

class PanGestureRecognizer;
class PinchGestureRecognizer;
class RefreshControl;
class ScrollView;

enum class ContentInsetAdjustmentBehavior : int { Automatic = 0, ScrollableAxes = 1, Never = 2, Always = 3 };

// What a scroll view tells about scrolling, dragging and zooming. Every
// method is optional. Velocities are in points per millisecond.
class ScrollViewDelegate {
 public:
  virtual ~ScrollViewDelegate() = default;
  virtual void scrollViewDidScroll(ScrollView&) {}
  virtual void scrollViewWillBeginDragging(ScrollView&) {}
  // |targetContentOffset| is where the content would come to rest; the
  // delegate may move it.
  virtual void scrollViewWillEndDragging(ScrollView&, Point velocity, Point& targetContentOffset) {
    (void)velocity;
    (void)targetContentOffset;
  }
  virtual void scrollViewDidEndDragging(ScrollView&, bool willDecelerate) { (void)willDecelerate; }
  virtual void scrollViewWillBeginDecelerating(ScrollView&) {}
  virtual void scrollViewDidEndDecelerating(ScrollView&) {}
  virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
  virtual View::Ptr viewForZooming(ScrollView&) { return nullptr; }
  virtual void scrollViewWillBeginZooming(ScrollView&, const View::Ptr& view) { (void)view; }
  virtual void scrollViewDidZoom(ScrollView&) {}
  // After a pinch, and after an animated setZoomScale or zoomToRect.
  virtual void scrollViewDidEndZooming(ScrollView&, const View::Ptr& view, double scale) {
    (void)view;
    (void)scale;
  }
  virtual bool scrollViewShouldScrollToTop(ScrollView&) { return true; }
  virtual void scrollViewDidScrollToTop(ScrollView&) {}
  virtual void scrollViewDidChangeAdjustedContentInset(ScrollView&) {}
};

// A view whose content (its subviews) is larger than itself and is moved by
// the content offset (the bounds origin). Observable keys: "contentOffset"
// (Point), "contentSize" (Size), "contentInset" (EdgeInsets), "zoomScale"
// (double).
//
// Drags come from the pan handling (testing::drag in tests); after a drag
// the content decelerates on the process clock, one step per frame on the
// main queue.
class ScrollView : public View, public KeyValueObservable {
 public:
  using ScrollHandler = std::function<void(ScrollView& scrollView)>;

  using View::View;
  ~ScrollView() override;
  const char* typeName() const override { return "ScrollView"; }
  std::any valueForKey(const std::string& key) const override;

  Point contentOffset() const { return bounds().origin; }
  // Stops a running deceleration.
  void setContentOffset(Point offset);
  // Animated changes take effect at once too; the delegate hears
  // scrollViewDidEndScrollingAnimation on a later turn of the main queue.
  void setContentOffset(Point offset, bool animated);
  Size contentSize() const { return contentSize_; }
  void setContentSize(Size size);
  EdgeInsets contentInset() const { return contentInset_; }
  void setContentInset(EdgeInsets insets);
  ContentInsetAdjustmentBehavior contentInsetAdjustmentBehavior() const { return adjustment_; }
  void setContentInsetAdjustmentBehavior(ContentInsetAdjustmentBehavior b) { adjustment_ = b; }
  // The content inset plus the safe-area insets on the axes the behaviour
  // adjusts (automatic: always vertically, horizontally when the content
  // scrolls that way), plus the refresh control's height while it refreshes.
  EdgeInsets adjustedContentInset() const;
  // The offsets the content rests between.
  Point minimumContentOffset() const;
  Point maximumContentOffset() const;

  bool scrollsToTop() const { return scrollsToTop_; }
  void setScrollsToTop(bool s) { scrollsToTop_ = s; }
  // A tap on the status bar: scrolls to the top unless scrollsToTop is off
  // or the delegate declines; the delegate hears didScrollToTop on a later
  // turn of the main queue. Returns whether it scrolled.
  bool scrollToTop();
  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool e);
  bool bounces() const { return bounces_; }
  void setBounces(bool b) { bounces_ = b; }
  bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
  void setAlwaysBounceVertical(bool b) { alwaysBounceVertical_ = b; }
  bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
  void setAlwaysBounceHorizontal(bool b) { alwaysBounceHorizontal_ = b; }
  bool isPagingEnabled() const { return pagingEnabled_; }
  void setPagingEnabled(bool p) { pagingEnabled_ = p; }
  bool showsVerticalScrollIndicator() const { return showsVerticalIndicator_; }
  void setShowsVerticalScrollIndicator(bool s) { showsVerticalIndicator_ = s; }
  bool showsHorizontalScrollIndicator() const { return showsHorizontalIndicator_; }
  void setShowsHorizontalScrollIndicator(bool s) { showsHorizontalIndicator_ = s; }
  void flashScrollIndicators() {}
  EdgeInsets verticalScrollIndicatorInsets() const { return verticalIndicatorInsets_; }
  void setVerticalScrollIndicatorInsets(EdgeInsets in) { verticalIndicatorInsets_ = in; }
  EdgeInsets horizontalScrollIndicatorInsets() const { return horizontalIndicatorInsets_; }
  void setHorizontalScrollIndicatorInsets(EdgeInsets in) { horizontalIndicatorInsets_ = in; }
  double decelerationRate() const { return decelerationRate_; }
  void setDecelerationRate(double rate) { decelerationRate_ = rate; }

  bool isTracking() const { return dragging_; }
  bool isDragging() const { return dragging_; }
  bool isDecelerating() const { return decelerating_; }

  // Zooming resizes the delegate's viewForZooming by the scale (its size
  // at scale 1 times the scale); the content size follows. Scales are kept
  // within [minimum, maximum]; non-finite ones are refused. Animated
  // changes take effect at once too; the delegate hears didEndZooming on a
  // later turn of the main queue. Pinches arrive through
  // pinchGestureRecognizer(), which is enabled while the range is not empty.
  double zoomScale() const { return zoomScale_; }
  void setZoomScale(double scale, bool animated = false);
  double minimumZoomScale() const { return minimumZoomScale_; }
  void setMinimumZoomScale(double scale);
  double maximumZoomScale() const { return maximumZoomScale_; }
  void setMaximumZoomScale(double scale);
  // Scales and scrolls so that |rect| (in the zoomed view's unscaled
  // coordinates) fills the visible area as far as the scale range allows,
  // centred in it.
  void zoomToRect(Rect rect, bool animated);
  bool isZooming() const { return zooming_; }
  std::shared_ptr<PinchGestureRecognizer> pinchGestureRecognizer();

  // The pull-to-refresh control shown above the content (nullptr removes it).
  const std::shared_ptr<RefreshControl>& refreshControl() const { return refreshControl_; }
  void setRefreshControl(std::shared_ptr<RefreshControl> control);

  // Held weakly.
  std::shared_ptr<ScrollViewDelegate> scrollDelegate() const { return delegate_.lock(); }
  void setScrollDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }
  // Called after every content-offset change, like the delegate's didScroll.
  void setDidScrollHandler(ScrollHandler h) { didScroll_ = std::move(h); }

  // Pan handling: a drag of the content by |translation| (positive moves the
  // content down or right), released with |velocity| in points per second.
  // Past the edges the content follows with resistance when bouncing, not
  // at all otherwise.
  void beginDragging();
  void dragBy(Point translation);
  void endDragging(Point velocityPerSecond);
  // The pan that turns touches into the drag calls above; made with the
  // first call and installed on the view once it is in a tree.
  std::shared_ptr<PanGestureRecognizer> panGestureRecognizer();
  void didMoveToSuperview() override;

 protected:
  // Subclasses lay out again when the visible area moves.
  virtual void contentOffsetDidChange() {}

 private:
  friend class RefreshControl;
  bool scrollsVertically() const;
  bool scrollsHorizontally() const;
  Point clampedOffset(Point offset) const;
  Point targetForRelease(Point velocityPerMs) const;
  void applyOffset(Point offset);
  void stopDeceleration();
  void startDeceleration(Point target);
  void decelerationStep(uint64_t generation);
  void refreshingDidChange();
  void placeRefreshControl();
  void handlePan(PanGestureRecognizer& pan);
  // Zoom (ScrollZoom.cc).
  View::Ptr zoomedView() const;
  bool applyZoomScale(double scale, const View::Ptr& zoomed);
  void updatePinchEnabled();
  void handlePinch(PinchGestureRecognizer& pinch);
  void zoomAnimationEnded();

  Size contentSize_;
  EdgeInsets contentInset_;
  ContentInsetAdjustmentBehavior adjustment_ = ContentInsetAdjustmentBehavior::Automatic;
  bool scrollsToTop_ = true;
  bool scrollEnabled_ = true;
  bool bounces_ = true;
  bool alwaysBounceVertical_ = false;
  bool alwaysBounceHorizontal_ = false;
  bool pagingEnabled_ = false;
  bool showsVerticalIndicator_ = true;
  bool showsHorizontalIndicator_ = true;
  EdgeInsets verticalIndicatorInsets_;
  EdgeInsets horizontalIndicatorInsets_;
  double decelerationRate_ = ScrollViewDecelerationRate::Normal;

  bool dragging_ = false;
  Point dragStartOffset_;
  Point dragTranslation_;
  bool decelerating_ = false;
  uint64_t decelerationGeneration_ = 0;
  Point decelerationStart_;
  Point decelerationTarget_;
  int64_t decelerationStartNs_ = 0;
  double decelerationDurationMs_ = 0;

  double zoomScale_ = 1;
  double minimumZoomScale_ = 1;
  double maximumZoomScale_ = 1;
  Size zoomBaseSize_;
  bool zooming_ = false;
  double pinchStartScale_ = 1;
  Point pinchAnchor_;  // the zoomed view's unscaled point under the fingers
  uint64_t zoomAnimationGeneration_ = 0;
  std::shared_ptr<PinchGestureRecognizer> pinch_;

  std::shared_ptr<PanGestureRecognizer> pan_;
  Point panTranslation_;
  std::shared_ptr<RefreshControl> refreshControl_;
  std::weak_ptr<ScrollViewDelegate> delegate_;
  ScrollHandler didScroll_;
};

}  // namespace platform::ui
