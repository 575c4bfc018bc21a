#include "orvandakit/Common/UI/ColorScheme/ColorSchemeColorKinds.h"

namespace color_scheme {

using platform::ui::Color;
using platform::ui::TraitCollection;

Color makeDynamicColor(const Color& dark, const Color& light) {
  return Color::dynamic([dark, light](const TraitCollection& traits) { return traits.isDark() ? dark : light; });
}

Color compositeColor(const Color& foreground, const Color& background) {
  const Color f = foreground.resolved(TraitCollection{}), b = background.resolved(TraitCollection{});
  const double fa = f.alphaComponent(), ba = b.alphaComponent();
  const double a = fa + ba * (1 - fa);
  if (a <= 0) return Color::clear();
  auto channel = [&](double fc, double bc) { return (fc * fa + bc * ba * (1 - fa)) / a; };
  return Color(channel(f.redComponent(), b.redComponent()), channel(f.greenComponent(), b.greenComponent()),
               channel(f.blueComponent(), b.blueComponent()), a);
}

Color lightTextColor() { return Color::white(1.0, 0.6); }
Color darkTextColor() { return Color::black(); }

}  // namespace color_scheme
