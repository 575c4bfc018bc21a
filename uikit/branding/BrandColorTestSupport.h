#pragma once

// Trait collections for the colour tests (header only, for *_test.cc files).

#include <array>
#include <cstdint>

#include "platform/ui/Color.h"
#include "platform/ui/TraitCollection.h"

namespace brand_test {

inline platform::ui::TraitCollection traits(platform::ui::UserInterfaceStyle style,
                                            platform::ui::UserInterfaceLevel level,
                                            platform::ui::AccessibilityContrast contrast) {
  platform::ui::TraitCollection t;
  t.userInterfaceStyle = style;
  t.userInterfaceLevel = level;
  t.accessibilityContrast = contrast;
  return t;
}

// The six appearance variants: light, light high contrast, dark, dark high
// contrast, dark elevated, dark elevated high contrast.
inline std::array<platform::ui::TraitCollection, 6> sixVariants() {
  using platform::ui::AccessibilityContrast;
  using platform::ui::UserInterfaceLevel;
  using platform::ui::UserInterfaceStyle;
  return {traits(UserInterfaceStyle::Light, UserInterfaceLevel::Base, AccessibilityContrast::Normal),
          traits(UserInterfaceStyle::Light, UserInterfaceLevel::Base, AccessibilityContrast::High),
          traits(UserInterfaceStyle::Dark, UserInterfaceLevel::Base, AccessibilityContrast::Normal),
          traits(UserInterfaceStyle::Dark, UserInterfaceLevel::Base, AccessibilityContrast::High),
          traits(UserInterfaceStyle::Dark, UserInterfaceLevel::Elevated, AccessibilityContrast::Normal),
          traits(UserInterfaceStyle::Dark, UserInterfaceLevel::Elevated, AccessibilityContrast::High)};
}

inline platform::ui::TraitCollection light() { return sixVariants()[0]; }
inline platform::ui::TraitCollection lightHigh() { return sixVariants()[1]; }
inline platform::ui::TraitCollection dark() { return sixVariants()[2]; }
inline platform::ui::TraitCollection darkHigh() { return sixVariants()[3]; }

// #RRGGBB of |color| resolved for |t|.
inline uint32_t hexIn(const platform::ui::Color& color, const platform::ui::TraitCollection& t) {
  return color.resolved(t).rgbHex();
}

}  // namespace brand_test
