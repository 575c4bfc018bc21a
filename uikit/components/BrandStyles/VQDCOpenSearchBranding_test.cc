#include "uikit/components/BrandStyles/VQDCOpenSearchBranding.h"

#include <gtest/gtest.h>

#include "uikit/branding/BrandColorTestSupport.h"
#include "uikit/branding/BrandDynamicColors.h"
#include "uikit/branding/BrandElevationColors.h"

namespace vqdc_open_search_branding_test {

using brand_test::hexIn;
using platform::ui::UserInterfaceStyle;

TEST(VQDCOpenSearchBrandTest, DarkBackgroundIsLightenedForTheAbsoluteElevation) {
  auto bar = std::make_shared<VQDCOpenSearchBarView>();
  bar->setOverrideUserInterfaceStyle(UserInterfaceStyle::Dark);
  bar->setBaseElevation(2);
  vqdc_applyBrandV052(*bar);
  EXPECT_DOUBLE_EQ(bar->elevation(), 1);
  EXPECT_DOUBLE_EQ(bar->cornerRadius(), 8);
  EXPECT_TRUE(bar->placeholderFont);
  const auto darkTraits = bar->traitCollection();
  const auto token = BrandDynamicColor_FFFFFF_FFFFFF_202124_202124();
  const uint32_t expected = vqdc_resolvedColorWithElevation(token.resolved(darkTraits), 3).rgbHex();
  ASSERT_NE(expected, 0x202124u);  // the overlay shows at elevation 3
  EXPECT_EQ(hexIn(*bar->backgroundColor(), darkTraits), expected);

  // Raising what it sits on re-colours it through the installed callback.
  bar->setBaseElevation(8);
  EXPECT_EQ(hexIn(*bar->backgroundColor(), darkTraits),
            vqdc_resolvedColorWithElevation(token.resolved(darkTraits), 9).rgbHex());

  // Applied again, then switched to light: plain white.
  vqdc_applyBrandV052(*bar);
  bar->setOverrideUserInterfaceStyle(UserInterfaceStyle::Light);
  EXPECT_EQ(hexIn(*bar->backgroundColor(), bar->traitCollection()), 0xFFFFFFu);
  EXPECT_NEAR(bar->rippleColor->resolved(bar->traitCollection()).alphaComponent(), 0.12, 1e-9);
}

TEST(VQDCOpenSearchBrandTest, DisabledOverlayInstallsNoElevationCallback) {
  VQDCOpenSearchBarView bar;
  int calls = 0;
  bar.setElevationDidChangeBlock([&](platform::ui::View&, double) { ++calls; });
  VQDCOpenSearchBarViewBrandingHelperV052::applyElevationDidChangeBlockForOpenSearchBarView(
      bar, platform::ui::Color::white(), false);
  bar.setElevation(4);
  EXPECT_EQ(calls, 1);  // the existing callback stays
  EXPECT_TRUE(VQDCOpenSearchBarViewBrandingHelperV052::elevationOverlayEnabled());
}

}  // namespace vqdc_open_search_branding_test
