#include "uikit/branding/VQDCFontScaler.h"

#include <cstdio>

#include "platform/ui/Screen.h"

namespace uikit::branding {
namespace {

struct CurveRow {
  const char* style;
  std::array<double, 12> sizes;
};

// Checked in this order; the first equal name decides.
constexpr CurveRow kCurves[] = {
    {VQDCTextStyle::Display1, {58, 60, 62, 64, 66, 68, 70, 70, 70, 70, 70, 70}},
    {VQDCTextStyle::Display2, {50, 52, 54, 56, 58, 60, 62, 62, 62, 62, 62, 62}},
    {VQDCTextStyle::Display3, {38, 40, 42, 44, 46, 48, 50, 52, 54, 56, 58, 60}},
    {VQDCTextStyle::Headline1, {30, 32, 34, 36, 38, 40, 42, 44, 46, 48, 50, 52}},
    {VQDCTextStyle::Headline2, {26, 28, 30, 32, 34, 36, 38, 40, 42, 44, 46, 48}},
    {VQDCTextStyle::Headline3, {22, 24, 26, 28, 30, 32, 34, 36, 38, 40, 42, 44}},
    {VQDCTextStyle::Headline4, {18, 20, 22, 24, 26, 28, 30, 32, 34, 36, 38, 40}},
    {VQDCTextStyle::Headline5, {16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36, 38}},
    {VQDCTextStyle::Headline6, {12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34}},
    {VQDCTextStyle::Subhead1, {13, 14, 15, 16, 18, 20, 22, 26, 30, 36, 42, 48}},
    {VQDCTextStyle::Subhead2, {11, 12, 13, 14, 16, 18, 20, 22, 26, 30, 36, 42}},
    {VQDCTextStyle::Subtitle1, {13, 14, 15, 16, 18, 20, 22, 26, 30, 36, 42, 48}},
    {VQDCTextStyle::Subtitle2, {11, 12, 13, 14, 16, 18, 20, 22, 26, 30, 36, 42}},
    {VQDCTextStyle::Body2, {11, 12, 13, 14, 16, 18, 20, 22, 26, 30, 36, 44}},
    {VQDCTextStyle::Button, {11, 12, 13, 14, 16, 18, 20, 22, 26, 30, 36, 42}},
    {VQDCTextStyle::Caption, {11, 11, 11, 12, 14, 16, 18, 20, 22, 26, 30, 36}},
    {VQDCTextStyle::Overline, {11, 11, 11, 11, 14, 16, 18, 20, 22, 26, 30, 36}},
};
constexpr std::array<double, 12> kBody1Curve = {13, 14, 15, 16, 18, 20, 22, 26, 30, 36, 44, 52};

VQDCScalingCurve curveOf(const std::array<double, 12>& s) {
  return VQDCScalingCurve(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8], s[9], s[10], s[11]);
}

}  // namespace

VQDCScalingCurve::VQDCScalingCurve(double extraSmall, double small, double medium, double large, double extraLarge,
                                   double extraExtraLarge, double extraExtraExtraLarge, double accessibilityMedium,
                                   double accessibilityLarge, double accessibilityExtraLarge,
                                   double accessibilityExtraExtraLarge, double accessibilityExtraExtraExtraLarge) {
  const double sizes[] = {extraSmall,          small,
                          medium,              large,
                          extraLarge,          extraExtraLarge,
                          extraExtraExtraLarge, accessibilityMedium,
                          accessibilityLarge,  accessibilityExtraLarge,
                          accessibilityExtraExtraLarge, accessibilityExtraExtraExtraLarge};
  for (size_t i = 0; i < kScalingCurveCategories.size(); ++i) {
    scalingCurveDict_.emplace(std::string(kScalingCurveCategories[i]), sizes[i]);
  }
}

double VQDCScalingCurve::fontSizeForContentSizeCategory(std::string_view category) const {
  auto it = scalingCurveDict_.find(category);
  return it == scalingCurveDict_.end() ? 0 : it->second;
}

VQDCCurvedFont VQDCCurvedFont::forSizeCategory(std::string_view category) const {
  if (!curve || category.empty()) return *this;
  auto it = curve->find(category);
  if (it == curve->end() || !(it->second > 0)) return *this;
  return VQDCCurvedFont{font.withSize(it->second), curve};
}

VQDCCurvedFont VQDCCurvedFont::forCurrentSizeCategory() const {
  return forSizeCategory(platform::ui::Screen::main().traitCollection().preferredContentSizeCategory);
}

VQDCFontScaler VQDCFontScaler::scalerForKestrineTextStyle(const std::string& textStyle) {
  const std::array<double, 12>* sizes = &kBody1Curve;
  for (const CurveRow& row : kCurves) {
    if (textStyle == row.style) {
      sizes = &row.sizes;
      break;
    }
  }
  VQDCFontScaler scaler(curveOf(*sizes));
  scaler.textStyle_ = textStyle;
  return scaler;
}

VQDCCurvedFont VQDCFontScaler::scaledFontWithFont(const platform::ui::Font& font) const {
  return VQDCCurvedFont{font, scalingCurve_.asDictionary()}.forCurrentSizeCategory();
}

std::string VQDCFontScaler::description() const {
  char address[48];
  std::snprintf(address, sizeof address, "<VQDCFontScaler: %p>", static_cast<const void*>(this));
  return std::string(address) + " " + textStyle_.value_or("No Attached Style");
}

}  // namespace uikit::branding
