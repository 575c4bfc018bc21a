#pragma once

#include <functional>
#include <string>

namespace platform::ui {

// Raw values follow the platform's, so values stored or logged elsewhere keep
// their meaning.
enum class UserInterfaceStyle : int { Unspecified = 0, Light = 1, Dark = 2 };
enum class UserInterfaceLevel : int { Unspecified = -1, Base = 0, Elevated = 1 };
enum class AccessibilityContrast : int { Unspecified = -1, Normal = 0, High = 1 };
enum class UserInterfaceSizeClass : int { Unspecified = 0, Compact = 1, Regular = 2 };
enum class UserInterfaceIdiom : int { Unspecified = -1, Phone = 0, Pad = 1 };
// The system Bold Text setting.
enum class LegibilityWeight : int { Unspecified = -1, Regular = 0, Bold = 1 };

// The environment a view or view controller is shown in. Unspecified fields
// inherit from the enclosing environment when collections are combined.
struct TraitCollection {
  UserInterfaceStyle userInterfaceStyle = UserInterfaceStyle::Unspecified;
  UserInterfaceLevel userInterfaceLevel = UserInterfaceLevel::Unspecified;
  AccessibilityContrast accessibilityContrast = AccessibilityContrast::Unspecified;
  UserInterfaceSizeClass horizontalSizeClass = UserInterfaceSizeClass::Unspecified;
  UserInterfaceSizeClass verticalSizeClass = UserInterfaceSizeClass::Unspecified;
  UserInterfaceIdiom userInterfaceIdiom = UserInterfaceIdiom::Unspecified;
  LegibilityWeight legibilityWeight = LegibilityWeight::Unspecified;
  double displayScale = 0;
  // Empty means unspecified; otherwise a category name such as "L".
  std::string preferredContentSizeCategory;

  bool operator==(const TraitCollection&) const = default;

  bool isDark() const { return userInterfaceStyle == UserInterfaceStyle::Dark; }
  bool isHighContrast() const { return accessibilityContrast == AccessibilityContrast::High; }

  // This collection with every specified field of |overrides| laid over it.
  TraitCollection overriddenBy(const TraitCollection& overrides) const;

  // Whether dynamic colours may resolve differently (style, level or contrast
  // differ).
  bool hasDifferentColorAppearanceComparedTo(const TraitCollection& other) const;

  static TraitCollection withUserInterfaceStyle(UserInterfaceStyle style);

  // The collection dynamic colours resolve against when none is given: the one
  // installed with performAsCurrent() on this thread, else the main screen's.
  static TraitCollection current();
  // Runs |fn| with |traits| as the current collection on this thread.
  static void performAsCurrent(const TraitCollection& traits, const std::function<void()>& fn);
};

}  // namespace platform::ui
