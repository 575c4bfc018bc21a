#include "platform/ui/ScrollView.h"

namespace platform::ui {

void ScrollView::setContentOffset(Point offset) { setContentOffset(offset, false); }

void ScrollView::setContentOffset(Point offset, bool) {
  Rect b = bounds();
  if (b.origin == offset) return;
  b.origin = offset;
  setBounds(b);
  if (didScroll_) {
    auto handler = didScroll_;
    handler(*this);
  }
}

EdgeInsets ScrollView::adjustedContentInset() const {
  EdgeInsets in = contentInset_;
  if (adjustment_ == ContentInsetAdjustmentBehavior::Never) return in;
  EdgeInsets safe = safeAreaInsets();
  in.top += safe.top;
  in.left += safe.left;
  in.bottom += safe.bottom;
  in.right += safe.right;
  return in;
}

}  // namespace platform::ui
