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

}  // namespace

Font FontMetrics::scaledFont(const Font& font) const { return scaledFont(font, TraitCollection::current()); }

Font FontMetrics::scaledFont(const Font& font, const TraitCollection& traits) const {
  return font.withSize(scaledValue(font.pointSize, traits));
}

double FontMetrics::scaledValue(double value, const TraitCollection& traits) const {
  return std::round(value * factorFor(traits.preferredContentSizeCategory, style_) * 2) / 2;
}

}  // namespace platform::ui
