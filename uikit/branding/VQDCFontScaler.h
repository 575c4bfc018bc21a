#pragma once

// The design system's own way of following the user's text size: per text
// style, a fixed point size for each of the twelve content-size categories.
// A font that carries such a curve can be resized for any category.

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/Font.h"
#include "platform/ui/TraitCollection.h"

namespace uikit::branding {

// The categories a curve holds, smallest first: "XS" ... "XXXL", then the
// accessibility sizes "AX1" ... "AX5".
inline constexpr std::array<std::string_view, 12> kScalingCurveCategories = {
    "XS", "S", "M", "L", "XL", "XXL", "XXXL", "AX1", "AX2", "AX3", "AX4", "AX5"};

using ScalingCurveDictionary = std::map<std::string, double, std::less<>>;

class VQDCScalingCurve {
 public:
  // The twelve sizes in the order of kScalingCurveCategories.
  VQDCScalingCurve(double extraSmall, double small, double medium, double large, double extraLarge,
                   double extraExtraLarge, double extraExtraExtraLarge, double accessibilityMedium,
                   double accessibilityLarge, double accessibilityExtraLarge, double accessibilityExtraExtraLarge,
                   double accessibilityExtraExtraExtraLarge);

  // The size for |category|, or 0 when the curve has none (an unspecified
  // or unknown category).
  double fontSizeForContentSizeCategory(std::string_view category) const;
  ScalingCurveDictionary asDictionary() const { return scalingCurveDict_; }

 private:
  ScalingCurveDictionary scalingCurveDict_;
};

// A font with the curve the kit attaches to it (none: a plain font).
struct VQDCCurvedFont {
  platform::ui::Font font;
  std::optional<ScalingCurveDictionary> curve;

  // With a curve holding a size above 0 for |category|: the font at that
  // size with the same curve. Otherwise this font itself.
  VQDCCurvedFont forSizeCategory(std::string_view category) const;
  // The font for the Large category.
  VQDCCurvedFont atDefaultSize() const { return forSizeCategory("L"); }
  // For the main screen's category.
  VQDCCurvedFont forCurrentSizeCategory() const;
  VQDCCurvedFont forTraits(const platform::ui::TraitCollection& traits) const {
    return forSizeCategory(traits.preferredContentSizeCategory);
  }
  bool operator==(const VQDCCurvedFont&) const = default;
};

// The design system's text style names.
namespace VQDCTextStyle {
inline constexpr char Display1[] = "VQDC.TextStyle.Display1";
inline constexpr char Display2[] = "VQDC.TextStyle.Display2";
inline constexpr char Display3[] = "VQDC.TextStyle.Display3";
inline constexpr char Headline1[] = "VQDC.TextStyle.Headline1";
inline constexpr char Headline2[] = "VQDC.TextStyle.Headline2";
inline constexpr char Headline3[] = "VQDC.TextStyle.Headline3";
inline constexpr char Headline4[] = "VQDC.TextStyle.Headline4";
inline constexpr char Headline5[] = "VQDC.TextStyle.Headline5";
inline constexpr char Headline6[] = "VQDC.TextStyle.Headline6";
inline constexpr char Subhead1[] = "VQDC.TextStyle.Subhead1";
inline constexpr char Subhead2[] = "VQDC.TextStyle.Subhead2";
inline constexpr char Subtitle1[] = "VQDC.TextStyle.Subtitle1";
inline constexpr char Subtitle2[] = "VQDC.TextStyle.Subtitle2";
inline constexpr char Body1[] = "VQDC.TextStyle.Body1";
inline constexpr char Body2[] = "VQDC.TextStyle.Body2";
inline constexpr char Caption[] = "VQDC.TextStyle.Caption";
inline constexpr char Button[] = "VQDC.TextStyle.Button";
inline constexpr char Overline[] = "VQDC.TextStyle.Overline";
}  // namespace VQDCTextStyle

class VQDCFontScaler {
 public:
  // The curve of |textStyle|; any name the table does not know (Body 1
  // included) gets the Body 1 curve and is still kept as the style.
  static VQDCFontScaler scalerForKestrineTextStyle(const std::string& textStyle);
  explicit VQDCFontScaler(VQDCScalingCurve curve) : scalingCurve_(std::move(curve)) {}

  const VQDCScalingCurve& scalingCurve() const { return scalingCurve_; }
  const std::optional<std::string>& textStyle() const { return textStyle_; }
  // |font| with this curve, sized for the main screen's current category.
  VQDCCurvedFont scaledFontWithFont(const platform::ui::Font& font) const;
  // "<VQDCFontScaler: 0x...> <style>", or "No Attached Style".
  std::string description() const;

 private:
  VQDCScalingCurve scalingCurve_;
  std::optional<std::string> textStyle_;
};

}  // namespace uikit::branding
