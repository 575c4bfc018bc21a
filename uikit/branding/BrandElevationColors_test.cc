#include "uikit/branding/BrandElevationColors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "uikit/branding/BrandColorTestSupport.h"
#include "uikit/branding/BrandDynamicColors.h"

namespace brand_elevation_colors_test {

using brand_test::dark;
using brand_test::darkHigh;
using brand_test::light;
using platform::ui::Color;
using platform::ui::TraitCollection;
using platform::ui::UserInterfaceLevel;

TEST(BrandElevationColorTest, OverlayAlphaGrowsWithElevation) {
  struct Case {
    double elevation, alpha;
  } cases[] = {{1, 0.0512}, {3, 0.0824}, {6, 0.1076}, {8, 0.1189}, {12, 0.1354}, {24, 0.1648}, {0.5, 0.0128}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.elevation);
    EXPECT_NEAR(BrandElevationOverlayPercent(c.elevation) * 0.01, c.alpha, 5e-5);
    // Over black the blend's channels are grey 200's scaled by the alpha.
    Color lifted = vqdc_resolvedColorWithElevation(Color::black(), c.elevation);
    EXPECT_NEAR(lifted.redComponent(), 0xE8 / 255.0 * c.alpha, 1e-3);
    EXPECT_NEAR(lifted.blueComponent(), 0xED / 255.0 * c.alpha, 1e-3);
    EXPECT_EQ(lifted.alphaComponent(), 1.0);
  }
  // The two formulas meet at 1.
  EXPECT_NEAR(BrandElevationOverlayPercent(1 - 1e-9), BrandElevationOverlayPercent(1), 1e-5);
}

TEST(BrandElevationColorTest, FlatNegativeAndNonNumberElevationsLeaveTheColour) {
  const Color c = Color::fromHex(0x1F1F1F);
  for (double e : {0.0, -0.0, -6.0, std::numeric_limits<double>::denorm_min(), std::nan("")}) {
    EXPECT_EQ(vqdc_resolvedColorWithElevation(c, e), c) << e;
  }
}

TEST(BrandElevationColorTest, LightenedOnlyInDarkStyle) {
  const Color surface = BrandDynamicColor_FFFFFF_FFFFFF_1F1F1F_1F1F1F();
  EXPECT_EQ(vqdc_resolvedColorWithTraitCollection(surface, light(), 6), Color::fromHex(0xFFFFFF));
  Color darkLifted = vqdc_resolvedColorWithTraitCollection(surface, dark(), 6);
  EXPECT_FALSE(darkLifted.isDynamic());
  const double a = 0.1076;
  EXPECT_NEAR(darkLifted.redComponent(), a * 0xE8 / 255.0 + (1 - a) * 0x1F / 255.0, 1e-3);

  // Flag off: the receiver itself, still dynamic.
  Color unchanged = vqdc_colorWithTraitCollection(surface, dark(), 6, false);
  EXPECT_EQ(unchanged, surface);
  EXPECT_EQ(vqdc_colorWithTraitCollection(surface, dark(), 6, true), darkLifted);

  // Same colour appearance before and after: the receiver, unresolved.
  TraitCollection darkWithOtherSize = dark();
  darkWithOtherSize.preferredContentSizeCategory = "XL";
  EXPECT_EQ(vqdc_resolvedColorWithTraitCollection(surface, darkWithOtherSize, dark(), 6), surface);
  EXPECT_EQ(vqdc_resolvedColorWithTraitCollection(surface, darkHigh(), dark(), 6),
            vqdc_resolvedColorWithTraitCollection(surface, darkHigh(), 6));
  TraitCollection elevated = dark();
  elevated.userInterfaceLevel = UserInterfaceLevel::Elevated;
  EXPECT_FALSE(vqdc_resolvedColorWithTraitCollection(surface, elevated, dark(), 1).isDynamic());
}

TEST(BrandElevationColorTest, DynamicColoursStayDynamicWhenLifted) {
  const Color surface = BrandDynamicColor_FFFFFF_FFFFFF_1F1F1F_1F1F1F();
  Color lifted = vqdc_resolvedColorWithElevation(surface, 12);
  ASSERT_TRUE(lifted.isDynamic());
  EXPECT_EQ(lifted.resolved(dark()), vqdc_resolvedColorWithElevation(Color::fromHex(0x1F1F1F), 12));
  EXPECT_EQ(lifted.resolved(light()), vqdc_resolvedColorWithElevation(Color::fromHex(0xFFFFFF), 12));
}

}  // namespace brand_elevation_colors_test
