#include "platform/ui/Color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform::ui {
namespace {

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
uint32_t byteOf(double v) { return static_cast<uint32_t>(std::lround(clamp01(v) * 255.0)); }

}  // namespace

Color::Color(double r, double g, double b, double a) : r_(clamp01(r)), g_(clamp01(g)), b_(clamp01(b)), a_(clamp01(a)) {}

Color Color::fromHex(uint32_t rgb, double alpha) {
  return Color(((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha);
}

Color Color::dynamic(Provider provider) {
  Color c;
  c.provider_ = std::make_shared<const Provider>(std::move(provider));
  return c;
}

Color Color::dynamic(const Color& light, const Color& dark) {
  return dynamic([light, dark](const TraitCollection& t) { return t.isDark() ? dark : light; });
}

Color Color::dynamic(const Color& light, const Color& lightHighContrast, const Color& dark,
                     const Color& darkHighContrast) {
  return dynamic([=](const TraitCollection& t) {
    if (t.isDark()) return t.isHighContrast() ? darkHighContrast : dark;
    return t.isHighContrast() ? lightHighContrast : light;
  });
}

Color Color::resolved(const TraitCollection& traits) const {
  if (!provider_) return *this;
  // A provider may itself answer a dynamic colour; resolve until concrete,
  // with a bound against providers that answer themselves.
  Color c = (*provider_)(traits);
  for (int i = 0; i < 8 && c.provider_; ++i) c = (*c.provider_)(traits);
  if (c.provider_) return Color();
  return c;
}

Color Color::resolved() const { return provider_ ? resolved(TraitCollection::current()) : *this; }

uint32_t Color::rgbHex() const {
  Color c = resolved();
  return (byteOf(c.r_) << 16) | (byteOf(c.g_) << 8) | byteOf(c.b_);
}

std::string Color::hexString() const {
  Color c = resolved();
  char buf[16];
  if (byteOf(c.a_) == 255) {
    std::snprintf(buf, sizeof buf, "#%06X", c.rgbHex());
  } else {
    std::snprintf(buf, sizeof buf, "#%06X%02X", c.rgbHex(), byteOf(c.a_));
  }
  return buf;
}

Color Color::withAlphaComponent(double alpha) const {
  if (!provider_) return Color(r_, g_, b_, alpha);
  Color base = *this;
  return dynamic([base, alpha](const TraitCollection& t) { return base.resolved(t).withAlphaComponent(alpha); });
}

bool Color::operator==(const Color& other) const {
  if (provider_ || other.provider_) return provider_ == other.provider_;
  return byteOf(r_) == byteOf(other.r_) && byteOf(g_) == byteOf(other.g_) && byteOf(b_) == byteOf(other.b_) &&
         byteOf(a_) == byteOf(other.a_);
}

}  // namespace platform::ui
