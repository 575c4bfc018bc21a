#include "uikit/branding/VQDCFontScaler.h"

#include <gtest/gtest.h>

#include "platform/ui/Screen.h"

namespace {

using platform::ui::Font;
using uikit::branding::VQDCCurvedFont;
using uikit::branding::VQDCFontScaler;
namespace Style = uikit::branding::VQDCTextStyle;

void setMainCategory(const char* category) {
  platform::ui::TraitCollection traits = platform::ui::Screen::main().traitCollection();
  traits.preferredContentSizeCategory = category;
  platform::ui::Screen::main().setTraitCollection(traits);
}

TEST(VQDCFontScalerTest, CurvesByStyleAndCategory) {
  struct Case {
    const char* style;
    const char* category;
    double size;
  } cases[] = {
      {Style::Headline1, "XXL", 40}, {Style::Display1, "AX1", 70}, {Style::Display1, "AX5", 70},
      {Style::Display2, "XXXL", 62}, {Style::Caption, "XS", 11},   {Style::Caption, "M", 11},
      {Style::Caption, "L", 12},     {Style::Overline, "L", 11},   {Style::Body1, "AX5", 52},
      {Style::Body2, "AX5", 44},     {"VQDC.TextStyle.Unknown", "AX4", 44},  // Body 1's curve
      {Style::Subhead1, "", 0},      {Style::Subhead1, "Huge", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VQDCFontScaler::scalerForKestrineTextStyle(c.style).scalingCurve().fontSizeForContentSizeCategory(
                  c.category),
              c.size)
        << c.style << " " << c.category;
  }
}

TEST(VQDCFontScalerTest, ScaledFontsCarryTheirCurve) {
  platform::ui::ScopedScreenConfiguration screen;
  setMainCategory("XXL");
  VQDCFontScaler scaler = VQDCFontScaler::scalerForKestrineTextStyle(Style::Headline1);
  VQDCCurvedFont scaled = scaler.scaledFontWithFont(Font::named("ZintraSans-Regular", 36));
  EXPECT_EQ(scaled.font.pointSize, 40);
  ASSERT_TRUE(scaled.curve);
  EXPECT_EQ(*scaled.curve, scaler.scalingCurve().asDictionary());
  VQDCCurvedFont base = scaled.atDefaultSize();
  EXPECT_EQ(base.font.pointSize, 36);
  EXPECT_EQ(base.curve, scaled.curve);
  EXPECT_EQ(base.font.name, "ZintraSans-Regular");

  // No curve, or no size for the category: the font itself.
  EXPECT_EQ(scaled.forSizeCategory(""), scaled);
  VQDCCurvedFont plain{Font::systemFont(13), std::nullopt};
  EXPECT_EQ(plain.forSizeCategory("AX5"), plain);
}

TEST(VQDCFontScalerTest, DescriptionNamesTheStyle) {
  std::string named = VQDCFontScaler::scalerForKestrineTextStyle("My.Style").description();
  EXPECT_EQ(named.rfind("<VQDCFontScaler: ", 0), 0u);
  EXPECT_TRUE(named.ends_with("> My.Style")) << named;
  VQDCFontScaler bare(VQDCFontScaler::scalerForKestrineTextStyle(Style::Body2).scalingCurve());
  EXPECT_TRUE(bare.description().ends_with(" No Attached Style"));
  EXPECT_FALSE(bare.textStyle());
}

}  // namespace
