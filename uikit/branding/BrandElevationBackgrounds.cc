#include "uikit/branding/BrandElevationBackgrounds.h"

#include "platform/ui/Control.h"
#include "uikit/branding/BrandElevationColors.h"
#include "uikit/branding/VQDCColorScheme.h"

using platform::ui::Color;
using platform::ui::ControlState;
using platform::ui::TraitCollection;

namespace {

bool isDarkHighContrast(const TraitCollection& t) { return t.isDark() && t.isHighContrast(); }

// A scheme role, or clear when a caller has unset it.
Color roleOrClear(const std::optional<Color>& role) { return role.value_or(Color::clear()); }

// The surface colour, or the background colour for a button disabled in
// dark style at high contrast.
Color surfaceColorFor(const BrandElevationBackgroundButton& button, const VQDCColorScheme& scheme) {
  if (isDarkHighContrast(button.traitCollection()) && button.controlState() == ControlState::Disabled) {
    return roleOrClear(scheme.backgroundColor());
  }
  return roleOrClear(scheme.surfaceColor());
}

}  // namespace

void setInitialResolvedBackgroundColorsForButton(BrandElevationBackgroundButton& button, const Color& color,
                                                 uint32_t state, bool lighten) {
  const double normalElevation = button.elevationForState(ControlState::Normal);
  const double e = button.baseElevation() + normalElevation;
  button.setBackgroundColor(vqdc_colorWithTraitCollection(color, button.traitCollection(), e, lighten), state);
  if (button.currentElevation() != normalElevation) setResolvedBackgroundColorForButton(button, color, lighten);
}

void setInitialResolvedBackgroundColorsForFloatingButton(BrandElevationBackgroundButton& button, const Color& color,
                                                         bool lighten) {
  const double normalElevation = button.elevationForState(ControlState::Normal);
  const double e = button.baseElevation() + normalElevation;
  const Color initial = vqdc_colorWithTraitCollection(color, button.traitCollection(), e, lighten);
  button.setBackgroundColor(initial, ControlState::Normal);
  button.setBackgroundColor(initial, ControlState::Disabled);
  if (button.currentElevation() != normalElevation) setResolvedBackgroundColorForButton(button, color, lighten);
}

void setResolvedBackgroundColorForButton(BrandElevationBackgroundButton& button, const Color& color, bool lighten) {
  button.setBackgroundColor(
      vqdc_colorWithTraitCollection(color, button.traitCollection(), button.absoluteElevation(), lighten),
      button.controlState());
}

void setBackgroundToSurfaceColorWithColorScheme(BrandElevationBackgroundButton& button,
                                                std::shared_ptr<const VQDCColorScheme> scheme) {
  if (!scheme) return;
  const bool overlay = scheme->elevationOverlayEnabledForDarkMode();
  const Color normal = roleOrClear(scheme->surfaceColor());
  const Color disabled = isDarkHighContrast(button.traitCollection()) ? roleOrClear(scheme->backgroundColor()) : normal;
  setInitialResolvedBackgroundColorsForButton(button, normal, ControlState::Normal, overlay);
  setInitialResolvedBackgroundColorsForButton(button, disabled, ControlState::Disabled, overlay);
  // A raised button had its current state's colour set by both calls above,
  // the disabled colour last; give that state the colour meant for it.
  if (button.currentElevation() != button.elevationForState(ControlState::Normal)) {
    setResolvedBackgroundColorForButton(button, surfaceColorFor(button, *scheme), overlay);
  }
  if (!overlay) {
    button.setTraitCollectionDidChangeBlock(nullptr);
    button.setElevationDidChangeBlock(nullptr);
    return;
  }
  button.setTraitCollectionDidChangeBlock([scheme](BrandElevationBackgroundButton& b, const TraitCollection& previous) {
    if (!b.traitCollection().hasDifferentColorAppearanceComparedTo(previous)) return;
    setResolvedBackgroundColorForButton(b, surfaceColorFor(b, *scheme), true);
  });
  button.setElevationDidChangeBlock([scheme](BrandElevationBackgroundButton& b) {
    setResolvedBackgroundColorForButton(b, surfaceColorFor(b, *scheme), true);
  });
}

void setDynamicBackgroundColor(BrandElevationBackgroundButton& floatingButton, const Color& color,
                               bool elevationOverlayEnabledForDarkMode) {
  const bool overlay = elevationOverlayEnabledForDarkMode;
  setInitialResolvedBackgroundColorsForFloatingButton(floatingButton, color, overlay);
  if (!overlay) {
    floatingButton.setTraitCollectionDidChangeBlock(nullptr);
    floatingButton.setElevationDidChangeBlock(nullptr);
    return;
  }
  floatingButton.setTraitCollectionDidChangeBlock([color](BrandElevationBackgroundButton& b, const TraitCollection& previous) {
    if (!b.traitCollection().hasDifferentColorAppearanceComparedTo(previous)) return;
    setResolvedBackgroundColorForButton(b, color, true);
  });
  floatingButton.setElevationDidChangeBlock(
      [color](BrandElevationBackgroundButton& b) { setResolvedBackgroundColorForButton(b, color, true); });
}
