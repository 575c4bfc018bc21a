#pragma once

#include <functional>

#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"

namespace platform::ui {

enum class ContentInsetAdjustmentBehavior : int { Automatic = 0, ScrollableAxes = 1, Never = 2, Always = 3 };

// A view whose content (its subviews) is larger than itself and is moved by
// the content offset (the bounds origin).
class ScrollView : public View {
 public:
  using ScrollHandler = std::function<void(ScrollView& scrollView)>;

  using View::View;
  const char* typeName() const override { return "ScrollView"; }

  Point contentOffset() const { return bounds().origin; }
  void setContentOffset(Point offset);
  // Animated changes take effect at once too; the handler hears of them.
  void setContentOffset(Point offset, bool animated);
  Size contentSize() const { return contentSize_; }
  void setContentSize(Size size) { contentSize_ = size; }
  EdgeInsets contentInset() const { return contentInset_; }
  void setContentInset(EdgeInsets insets) { contentInset_ = insets; }
  ContentInsetAdjustmentBehavior contentInsetAdjustmentBehavior() const { return adjustment_; }
  void setContentInsetAdjustmentBehavior(ContentInsetAdjustmentBehavior b) { adjustment_ = b; }
  // The content inset plus, unless adjustment is off, the safe-area insets.
  EdgeInsets adjustedContentInset() const;
  bool scrollsToTop() const { return scrollsToTop_; }
  void setScrollsToTop(bool s) { scrollsToTop_ = s; }
  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool e) { scrollEnabled_ = e; }

  // Called after every content-offset change (the scroll delegate's didScroll).
  void setDidScrollHandler(ScrollHandler h) { didScroll_ = std::move(h); }

 private:
  Size contentSize_;
  EdgeInsets contentInset_;
  ContentInsetAdjustmentBehavior adjustment_ = ContentInsetAdjustmentBehavior::Automatic;
  bool scrollsToTop_ = true;
  bool scrollEnabled_ = true;
  ScrollHandler didScroll_;
};

}  // namespace platform::ui
