#include "orvandakit/Common/UI/Util/ViewUtil.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Window.h"

using platform::ui::UserInterfaceLayoutDirection;

bool ViewIsRightToLeft(const platform::ui::View& view) {
  return view.effectiveUserInterfaceLayoutDirection() == UserInterfaceLayoutDirection::RightToLeft;
}

bool ViewIsDarkMode(const platform::ui::View& view) {
  return view.traitCollection().userInterfaceStyle == platform::ui::UserInterfaceStyle::Dark;
}

std::vector<std::shared_ptr<platform::ui::LayoutConstraint>> ViewConstraintsPinningEdges(
    const platform::ui::View& view, const platform::ui::View& other, const platform::ui::DirectionalEdgeInsets& insets) {
  return {
      view.leadingAnchor().constraintEqualTo(other.leadingAnchor(), insets.leading),
      view.trailingAnchor().constraintEqualTo(other.trailingAnchor(), -insets.trailing),
      view.topAnchor().constraintEqualTo(other.topAnchor(), insets.top),
      view.bottomAnchor().constraintEqualTo(other.bottomAnchor(), -insets.bottom),
  };
}

std::vector<std::shared_ptr<platform::ui::LayoutConstraint>> ViewConstraintsPinningToSuperview(
    const platform::ui::View& view) {
  const auto superview = view.superview();
  if (!superview) return {};
  return ViewConstraintsPinningEdges(view, *superview);
}

double ViewMaxYBelowWindowSafeAreaTop(const platform::ui::View& view) {
  const auto window = view.window();
  if (!window) return 0;
  const auto inWindow = view.convertRect(view.bounds(), window.get());
  return inWindow.maxY() - window->windowSafeAreaInsets().top;
}

void ViewHideAnimatable(platform::ui::View& view) {
  if (view.isHidden()) return;
  view.setAlpha(0);
  view.setHidden(true);
}

void ViewShowAnimatable(platform::ui::View& view) {
  if (!view.isHidden()) return;
  view.setAlpha(1);
  view.setHidden(false);
}

void ScrollViewScrollToBottom(platform::ui::ScrollView& scrollView, bool animated) {
  const auto inset = scrollView.adjustedContentInset();
  const double y =
      std::max(-inset.top, scrollView.contentSize().height - scrollView.bounds().height() + inset.bottom);
  scrollView.setContentOffset({scrollView.contentOffset().x, y}, animated);
}

void ScrollViewScrollToTop(platform::ui::ScrollView& scrollView, bool animated) {
  scrollView.setContentOffset({scrollView.contentOffset().x, -scrollView.adjustedContentInset().top}, animated);
}

bool ScrollViewIsAtBottom(const platform::ui::ScrollView& scrollView, double tolerance) {
  const double visibleHeight = scrollView.bounds().height() - scrollView.adjustedContentInset().bottom;
  return std::ceil(scrollView.contentOffset().y) >=
         std::floor(scrollView.contentSize().height - visibleHeight - tolerance);
}

platform::ui::EdgeInsets EdgeInsetsDirectional(double top, double leading, double bottom, double trailing) {
  if (platform::ui::applicationLayoutDirection() == UserInterfaceLayoutDirection::RightToLeft) {
    return {top, trailing, bottom, leading};
  }
  return {top, leading, bottom, trailing};
}
