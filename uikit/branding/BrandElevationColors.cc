#include "uikit/branding/BrandElevationColors.h"

#include <cfloat>
#include <cmath>

#include "uikit/branding/BrandPalettes.h"

using platform::ui::Color;
using platform::ui::TraitCollection;
using platform::ui::UserInterfaceStyle;

namespace {

// Source-over of |top| on |bottom| (both static).
Color blend(const Color& top, const Color& bottom) {
  const double ta = top.alphaComponent(), ba = bottom.alphaComponent();
  const double a = ta + ba * (1 - ta);
  if (a <= 0) return Color::clear();
  auto channel = [&](double t, double b) { return (t * ta + b * ba * (1 - ta)) / a; };
  return Color(channel(top.redComponent(), bottom.redComponent()), channel(top.greenComponent(), bottom.greenComponent()),
               channel(top.blueComponent(), bottom.blueComponent()), a);
}

}  // namespace

double BrandElevationOverlayPercent(double elevation) {
  // Not-a-number and negative elevations count as flat.
  const double e = elevation > 0 ? elevation : 0;
  if (e < DBL_MIN) return 0;
  if (e < 1) return 5.11916 * e * e;
  return 4.5 * std::log(e + 1) + 2;
}

Color vqdc_resolvedColorWithElevation(const Color& color, double elevation) {
  const double alpha = BrandElevationOverlayPercent(elevation) * 0.01;
  if (alpha == 0) return color;
  const Color overlay = VQDCVQPalette::zintraGreyPalette().tint200().withAlphaComponent(alpha);
  if (!color.isDynamic()) return blend(overlay, color);
  return Color::dynamic([color, overlay](const TraitCollection& t) { return blend(overlay, color.resolved(t)); });
}

Color vqdc_resolvedColorWithTraitCollection(const Color& color, const TraitCollection& traits, double elevation) {
  const Color resolved = color.resolved(traits);
  if (traits.userInterfaceStyle == UserInterfaceStyle::Dark) return vqdc_resolvedColorWithElevation(resolved, elevation);
  return resolved;
}

Color vqdc_colorWithTraitCollection(const Color& color, const TraitCollection& traits, double elevation,
                                    bool lightenColorByElevation) {
  if (!lightenColorByElevation) return color;
  return vqdc_resolvedColorWithTraitCollection(color, traits, elevation);
}

Color vqdc_resolvedColorWithTraitCollection(const Color& color, const TraitCollection& traits,
                                            const TraitCollection& previousTraits, double elevation) {
  if (traits.hasDifferentColorAppearanceComparedTo(previousTraits)) {
    return vqdc_resolvedColorWithTraitCollection(color, traits, elevation);
  }
  return color;
}
