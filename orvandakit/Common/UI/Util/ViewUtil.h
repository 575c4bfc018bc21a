#pragma once

// Recurring view questions: layout direction, dark mode, finding views of a
// type, hiding and showing inside animations, scroll positions, directional
// insets and layout priorities. Main thread only.

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/LayoutTypes.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

namespace layout_priority {
// Required minus one: wins over everything but required constraints.
inline constexpr platform::ui::LayoutPriority almostRequired = platform::ui::LayoutPriority(1000) - 1;
inline constexpr platform::ui::LayoutPriority lowest = 1;
}  // namespace layout_priority

bool ViewIsRightToLeft(const platform::ui::View& view);
bool ViewIsDarkMode(const platform::ui::View& view);

// Every descendant of type T: for each subview in order, first its own
// matching descendants, then the subview itself.
template <class T>
std::vector<std::shared_ptr<T>> ViewDescendants(const platform::ui::View& view) {
  std::vector<std::shared_ptr<T>> found;
  for (const auto& subview : view.subviews()) {
    auto below = ViewDescendants<T>(*subview);
    found.insert(found.end(), below.begin(), below.end());
    if (auto match = std::dynamic_pointer_cast<T>(subview)) found.push_back(std::move(match));
  }
  return found;
}

// Depth first over the subviews in order: a matching subview is returned at
// once, else its subtree is searched before the next sibling.
template <class T>
std::shared_ptr<T> ViewFirstDescendant(const platform::ui::View& view,
                                       const std::function<bool(const T&)>& predicate = nullptr) {
  for (const auto& subview : view.subviews()) {
    if (auto match = std::dynamic_pointer_cast<T>(subview); match && (!predicate || predicate(*match))) return match;
    if (auto below = ViewFirstDescendant<T>(*subview, predicate)) return below;
  }
  return nullptr;
}

// Four new, inactive constraints: leading, trailing, top, bottom of |view|
// against |other|'s, inset by |insets| (trailing and bottom subtract).
std::vector<std::shared_ptr<platform::ui::LayoutConstraint>> ViewConstraintsPinningEdges(
    const platform::ui::View& view, const platform::ui::View& other, const platform::ui::DirectionalEdgeInsets& insets = {});
// The same against the superview; none without one.
std::vector<std::shared_ptr<platform::ui::LayoutConstraint>> ViewConstraintsPinningToSuperview(
    const platform::ui::View& view);

// The view's bottom in window coordinates below the window's top safe-area
// inset; 0 outside a window.
double ViewMaxYBelowWindowSafeAreaTop(const platform::ui::View& view);

// Meant to run inside an animation: a visible view fades and hides, a hidden
// one shows and turns opaque.
void ViewHideAnimatable(platform::ui::View& view);
void ViewShowAnimatable(platform::ui::View& view);

void ScrollViewScrollToBottom(platform::ui::ScrollView& scrollView, bool animated);
void ScrollViewScrollToTop(platform::ui::ScrollView& scrollView, bool animated);
bool ScrollViewIsAtBottom(const platform::ui::ScrollView& scrollView, double tolerance = 0);

// Insets from leading and trailing: left and right swap in a right-to-left
// application.
platform::ui::EdgeInsets EdgeInsetsDirectional(double top, double leading, double bottom, double trailing);
