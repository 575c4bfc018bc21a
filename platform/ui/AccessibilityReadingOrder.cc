// The order in which a screen reader visits a window's elements.
#include <algorithm>

#include "platform/ui/Accessibility.h"

namespace platform::ui {
namespace {

// Elements that stay together, placed by the frame of their first element
// (or of the view that holds them together).
struct Unit {
  Rect frame;
  std::vector<View::Ptr> elements;
};

bool isSkipped(const View& view) {
  return view.isHidden() || view.alpha() <= 0.01 || view.accessibilityElementsHidden();
}

// A visible modal child hides its siblings: only the front-most one stays.
std::vector<View::Ptr> withoutSiblingsOfModal(std::vector<View::Ptr> children) {
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (*it && !isSkipped(**it) && (*it)->accessibilityViewIsModal()) return {*it};
  }
  return children;
}

void sortByPosition(std::vector<Unit>& units, bool rightToLeft) {
  std::stable_sort(units.begin(), units.end(), [rightToLeft](const Unit& a, const Unit& b) {
    if (a.frame.minY() != b.frame.minY()) return a.frame.minY() < b.frame.minY();
    return rightToLeft ? a.frame.maxX() > b.frame.maxX() : a.frame.minX() < b.frame.minX();
  });
}

Unit flatten(std::vector<Unit> units, Rect frame) {
  Unit out{frame, {}};
  for (auto& unit : units) {
    for (auto& element : unit.elements) out.elements.push_back(std::move(element));
  }
  if (!out.elements.empty()) out.frame = out.elements.front()->accessibilityFrame();
  return out;
}

std::vector<Unit> collect(const View::Ptr& view) {
  if (!view || isSkipped(*view)) return {};
  if (view->isAccessibilityElement()) return {Unit{view->accessibilityFrame(), {view}}};

  bool rightToLeft = view->effectiveUserInterfaceLayoutDirection() == UserInterfaceLayoutDirection::RightToLeft;
  if (auto explicitOrder = view->accessibilityElements()) {
    std::vector<Unit> parts;
    for (const auto& element : withoutSiblingsOfModal(*explicitOrder)) {
      auto inner = collect(element);
      sortByPosition(inner, rightToLeft);
      parts.push_back(flatten(std::move(inner), Rect::zero()));
    }
    Unit unit = flatten(std::move(parts), view->accessibilityFrame());
    if (unit.elements.empty()) return {};
    return {std::move(unit)};
  }

  std::vector<Unit> units;
  for (const auto& child : withoutSiblingsOfModal(view->subviews())) {
    auto inner = collect(child);
    for (auto& unit : inner) units.push_back(std::move(unit));
  }
  if (view->shouldGroupAccessibilityChildren() && !units.empty()) {
    sortByPosition(units, rightToLeft);
    return {flatten(std::move(units), view->accessibilityFrame())};
  }
  return units;
}

}  // namespace

std::vector<View::Ptr> accessibilityReadingOrder(const View::Ptr& root) {
  if (!root) return {};
  auto units = collect(root);
  bool rightToLeft = root->effectiveUserInterfaceLayoutDirection() == UserInterfaceLayoutDirection::RightToLeft;
  sortByPosition(units, rightToLeft);
  return flatten(std::move(units), Rect::zero()).elements;
}

}  // namespace platform::ui
