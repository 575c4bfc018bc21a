#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/TraitCollection.h"

namespace platform::ui {

// An RGBA colour with components in 0...1, or a dynamic colour that picks a
// concrete colour for a trait collection. Value type; dynamic colours share
// their provider.
class Color {
 public:
  using Provider = std::function<Color(const TraitCollection&)>;

  Color() = default;  // transparent black
  Color(double r, double g, double b, double a = 1.0);

  // 0xRRGGBB, opaque.
  static Color fromHex(uint32_t rgb, double alpha = 1.0);
  static Color white(double w = 1.0, double alpha = 1.0) { return Color(w, w, w, alpha); }
  static Color dynamic(Provider provider);
  // The light value, or the dark value when the interface style is dark.
  static Color dynamic(const Color& light, const Color& dark);
  // As above, with high-contrast values used when the contrast is high.
  static Color dynamic(const Color& light, const Color& lightHighContrast, const Color& dark,
                       const Color& darkHighContrast);

  static Color clear() { return Color(0, 0, 0, 0); }
  static Color black() { return Color(0, 0, 0, 1); }

  bool isDynamic() const { return static_cast<bool>(provider_); }
  // The concrete colour for |traits| (a static colour is its own resolution).
  Color resolved(const TraitCollection& traits) const;
  // Resolved against TraitCollection::current().
  Color resolved() const;

  // Components of the colour resolved against the current trait collection.
  double redComponent() const { return resolved().r_; }
  double greenComponent() const { return resolved().g_; }
  double blueComponent() const { return resolved().b_; }
  double alphaComponent() const { return resolved().a_; }
  // 0xRRGGBB of the resolved colour (components rounded).
  uint32_t rgbHex() const;
  // "#RRGGBB" or "#RRGGBBAA" when not opaque.
  std::string hexString() const;

  // The same colour (dynamic stays dynamic) with another alpha.
  Color withAlphaComponent(double alpha) const;

  // Static colours compare by components; dynamic colours compare by
  // provider identity.
  bool operator==(const Color& other) const;
  bool operator!=(const Color& other) const { return !(*this == other); }

 private:
  double r_ = 0, g_ = 0, b_ = 0, a_ = 0;
  std::shared_ptr<const Provider> provider_;
};

}  // namespace platform::ui
