#include "platform/ui/Font.h"

#include <cmath>
#include <string_view>

namespace platform::ui {
namespace {

// Growth per category relative to "L". Large titles grow less in the
// accessibility sizes, as on the platform.
double factorFor(std::string_view category, TextStyle style) {
  struct Step {
    std::string_view name;
    double factor;
  };
  static constexpr Step kSteps[] = {
      {"XS", 0.82}, {"S", 0.88},  {"M", 0.94},    {"L", 1.0},     {"XL", 1.12},   {"XXL", 1.24},
      {"XXXL", 1.35}, {"AX1", 1.65}, {"AX2", 1.95}, {"AX3", 2.35}, {"AX4", 2.75}, {"AX5", 3.1},
  };
  for (const auto& step : kSteps) {
    if (step.name == category) {
      if (style == TextStyle::LargeTitle && step.factor > 1.35) return 1.35;
      return step.factor;
    }
  }
  return 1.0;  // unknown or unspecified category: the default size
}

struct StyleDefault {
  double size;
  double weight;
};

// The system font of each style at the default category.
StyleDefault styleDefault(TextStyle style) {
  switch (style) {
    case TextStyle::LargeTitle: return {34, FontWeight::Regular};
    case TextStyle::Title1: return {28, FontWeight::Regular};
    case TextStyle::Title2: return {22, FontWeight::Regular};
    case TextStyle::Title3: return {20, FontWeight::Regular};
    case TextStyle::Headline: return {17, FontWeight::Semibold};
    case TextStyle::Subheadline: return {15, FontWeight::Regular};
    case TextStyle::Body: return {17, FontWeight::Regular};
    case TextStyle::Callout: return {16, FontWeight::Regular};
    case TextStyle::Footnote: return {13, FontWeight::Regular};
    case TextStyle::Caption1: return {12, FontWeight::Regular};
    case TextStyle::Caption2: return {11, FontWeight::Regular};
  }
  return {17, FontWeight::Regular};
}

}  // namespace

Font Font::preferredFont(TextStyle style) { return preferredFont(style, TraitCollection::current()); }

Font Font::preferredFont(TextStyle style, const TraitCollection& traits) {
  StyleDefault d = styleDefault(style);
  return FontMetrics(style).scaledFont(systemFont(d.size, d.weight), traits);
}

Font Font::rescaledFor(const TraitCollection& traits) const {
  if (!textStyle || defaultPointSize <= 0) return *this;
  return FontMetrics(*textStyle).scaledFont(withSize(defaultPointSize), traits);
}

Font FontMetrics::scaledFont(const Font& font) const { return scaledFont(font, TraitCollection::current()); }

Font FontMetrics::scaledFont(const Font& font, const TraitCollection& traits) const {
  Font scaled = font.withSize(scaledValue(font.pointSize, traits));
  scaled.textStyle = style_;
  scaled.defaultPointSize = font.pointSize;
  return scaled;
}

double FontMetrics::scaledValue(double value) const { return scaledValue(value, TraitCollection::current()); }

double FontMetrics::scaledValue(double value, const TraitCollection& traits) const {
  return std::round(value * factorFor(traits.preferredContentSizeCategory, style_) * 2) / 2;
}

}  // namespace platform::ui
