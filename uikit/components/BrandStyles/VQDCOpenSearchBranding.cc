#include "uikit/components/BrandStyles/VQDCOpenSearchBranding.h"

#include "platform/ui/TraitCollection.h"
#include "uikit/branding/BrandDynamicColors.h"
#include "uikit/branding/BrandElevationColors.h"
#include "uikit/branding/ZintraFontLoader.h"

using platform::ui::Color;
using platform::ui::TraitCollection;

Color VQDCOpenSearchBarViewBrandingHelperV052::getBackgroundColorForOpenSearchBarView(
    const VQDCOpenSearchBarView& barView, const Color& color, bool elevationOverlayEnabled) {
  return vqdc_colorWithTraitCollection(color, barView.traitCollection(), barView.absoluteElevation(),
                                       elevationOverlayEnabled);
}

void VQDCOpenSearchBarViewBrandingHelperV052::applyElevationDidChangeBlockForOpenSearchBarView(
    VQDCOpenSearchBarView& barView, const Color& color, bool elevationOverlayEnabled) {
  if (!elevationOverlayEnabled) return;
  barView.setElevationDidChangeBlock([color](platform::ui::View& view, double absoluteElevation) {
    auto* bar = dynamic_cast<VQDCOpenSearchBarView*>(&view);
    if (!bar) return;
    bar->setBackgroundColor(vqdc_colorWithTraitCollection(color, bar->traitCollection(), absoluteElevation, true));
  });
}

void VQDCOpenSearchBarViewBrandingHelperV052::applyTraitCollectionDidChangeBlockForOpenSearchBarView(
    VQDCOpenSearchBarView& barView, const Color& color, bool elevationOverlayEnabled) {
  barView.setTraitCollectionDidChangeHandler(
      [color, elevationOverlayEnabled](platform::ui::View& view, const TraitCollection& previous) {
        auto* bar = dynamic_cast<VQDCOpenSearchBarView*>(&view);
        if (!bar || !bar->traitCollection().hasDifferentColorAppearanceComparedTo(previous)) return;
        bar->setBackgroundColor(getBackgroundColorForOpenSearchBarView(*bar, color, elevationOverlayEnabled));
      });
}

void vqdc_applyBrandV052(VQDCOpenSearchBarView& bar) {
  using Helper = VQDCOpenSearchBarViewBrandingHelperV052;
  bar.placeholderTextColor = BrandDynamicColor_5F6368_3C4043_9AA0A6_BDC1C6();
  bar.leadingBarItemTintColor = BrandDynamicColor_3C4043_050505_E8EAED_FFFFFF();
  bar.trailingBarItemsTintColor = BrandDynamicColor_5F6368_3C4043_9AA0A6_BDC1C6();
  bar.rippleColor = BrandDynamicColor_3C4043_050505_E8EAED_FFFFFF().withAlphaComponent(0.12);
  bar.buttonRippleColor = BrandDynamicColor_3C4043_050505_E8EAED_FFFFFF().withAlphaComponent(0.12);
  const bool overlay = Helper::elevationOverlayEnabled();
  const Color background = BrandDynamicColor_FFFFFF_FFFFFF_202124_202124();
  bar.setBackgroundColor(Helper::getBackgroundColorForOpenSearchBarView(bar, background, overlay));
  Helper::applyElevationDidChangeBlockForOpenSearchBarView(bar, background, overlay);
  Helper::applyTraitCollectionDidChangeBlockForOpenSearchBarView(bar, background, overlay);
  bar.placeholderFont = BrandFontRegular16Body();
  bar.setCornerRadius(8);
  bar.setElevation(1);
}

platform::ui::Font BrandFontRegular16Body() {
  const bool bold = TraitCollection::current().legibilityWeight == platform::ui::LegibilityWeight::Bold;
  return bold ? uikit::branding::ZintraSansMedium::scaledFontWithDefaultSize(16, platform::ui::TextStyle::Body)
              : uikit::branding::ZintraSansRegular::scaledFontWithDefaultSize(16, platform::ui::TextStyle::Body);
}
