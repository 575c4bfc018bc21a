#include "platform/ui/TraitCollection.h"

#include <optional>

#include "platform/ui/Screen.h"

namespace platform::ui {
namespace {

thread_local std::optional<TraitCollection> tCurrent;

}  // namespace

TraitCollection TraitCollection::overriddenBy(const TraitCollection& o) const {
  TraitCollection t = *this;
  if (o.userInterfaceStyle != UserInterfaceStyle::Unspecified) t.userInterfaceStyle = o.userInterfaceStyle;
  if (o.userInterfaceLevel != UserInterfaceLevel::Unspecified) t.userInterfaceLevel = o.userInterfaceLevel;
  if (o.accessibilityContrast != AccessibilityContrast::Unspecified) t.accessibilityContrast = o.accessibilityContrast;
  if (o.horizontalSizeClass != UserInterfaceSizeClass::Unspecified) t.horizontalSizeClass = o.horizontalSizeClass;
  if (o.verticalSizeClass != UserInterfaceSizeClass::Unspecified) t.verticalSizeClass = o.verticalSizeClass;
  if (o.userInterfaceIdiom != UserInterfaceIdiom::Unspecified) t.userInterfaceIdiom = o.userInterfaceIdiom;
  if (o.legibilityWeight != LegibilityWeight::Unspecified) t.legibilityWeight = o.legibilityWeight;
  if (o.displayScale > 0) t.displayScale = o.displayScale;
  if (!o.preferredContentSizeCategory.empty()) t.preferredContentSizeCategory = o.preferredContentSizeCategory;
  return t;
}

bool TraitCollection::hasDifferentColorAppearanceComparedTo(const TraitCollection& other) const {
  return userInterfaceStyle != other.userInterfaceStyle || userInterfaceLevel != other.userInterfaceLevel ||
         accessibilityContrast != other.accessibilityContrast;
}

TraitCollection TraitCollection::withUserInterfaceStyle(UserInterfaceStyle style) {
  TraitCollection t;
  t.userInterfaceStyle = style;
  return t;
}

TraitCollection TraitCollection::current() {
  if (tCurrent) return *tCurrent;
  return Screen::main().traitCollection();
}

void TraitCollection::performAsCurrent(const TraitCollection& traits, const std::function<void()>& fn) {
  std::optional<TraitCollection> saved = tCurrent;
  tCurrent = traits;
  struct Restore {
    std::optional<TraitCollection>& slot;
    std::optional<TraitCollection> saved;
    ~Restore() { slot = std::move(saved); }
  } restore{tCurrent, std::move(saved)};
  fn();
}

}  // namespace platform::ui
