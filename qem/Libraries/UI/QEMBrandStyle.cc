#include "qem/Libraries/UI/QEMBrandStyle.h"

#include <cmath>
#include <map>
#include <string>

#include "platform/ui/NavigationBar.h"
#include "qem/Libraries/UI/QEMBrandFonts.h"

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::LegibilityWeight;
using platform::ui::NavigationBarAppearance;
using platform::ui::TabBar;
using platform::ui::TextAttributes;
using platform::ui::TraitCollection;
using platform::ui::View;

Font QEMScaledFont(const Font& font, QEMFontTextStyle style, const TraitCollection& traits) {
  static const std::map<std::string, double> kScale = {
      {"XS", 0.82}, {"S", 0.88}, {"M", 0.94}, {"L", 1.0}, {"XL", 1.12}, {"XXL", 1.24}, {"XXXL", 1.35},
      {"AX1", 1.65}, {"AX2", 2.0}, {"AX3", 2.35}, {"AX4", 2.75}, {"AX5", 3.1},
  };
  auto it = kScale.find(traits.preferredContentSizeCategory);
  double scale = it == kScale.end() ? 1.0 : it->second;
  // Large titles grow more slowly than body text.
  if (style == QEMFontTextStyle::LargeTitle && scale > 1.0) scale = 1.0 + (scale - 1.0) / 2;
  return font.withSize(std::round(font.pointSize * scale * 2) / 2);
}

Color QEMBrandBlueColor() {
  return Color::dynamic(Color::fromHex(0x1A73E8), Color::fromHex(0x185ABC), Color::fromHex(0x8AB4F8),
                        Color::fromHex(0xAECBFA));
}

Color QEMBrandGreyColor() {
  return Color::dynamic(Color::fromHex(0x5F6368), Color::fromHex(0x3C4043), Color::fromHex(0x9AA0A6),
                        Color::fromHex(0xBDC1C6));
}

void vqdc_applyBrandV064(platform::ui::NavigationController& navigationController) {
  const Color tint = QEMBrandBlueColor();
  const Color titleColor = Color::dynamic(Color::fromHex(0x202124), Color::fromHex(0xF8F9FA));
  const TraitCollection traits = navigationController.traitCollection();
  const bool boldText = traits.legibilityWeight == LegibilityWeight::Bold;
  const Font titleFont = QEMScaledFont(ZintraSansBold::fontOfSize(17), QEMFontTextStyle::Headline, traits);
  const Font largeTitleFont = QEMScaledFont(ZintraSansBold::fontOfSize(34), QEMFontTextStyle::LargeTitle, traits);
  const Font plainButtonFont = QEMScaledFont(
      boldText ? ZintraSansMedium::fontOfSize(17) : ZintraSansRegular::fontOfSize(17), QEMFontTextStyle::Headline,
      traits);
  const Font doneButtonFont = QEMScaledFont(ZintraSansBold::fontOfSize(17), QEMFontTextStyle::Headline, traits);

  auto& bar = *navigationController.navigationBar();
  bar.setTranslucent(true);
  bar.setTintColor(tint);

  TraitCollection::performAsCurrent(traits, [&] {
    NavigationBarAppearance standard;
    standard.configureWithDefaultBackground();
    NavigationBarAppearance scrollEdge;
    scrollEdge.configureWithTransparentBackground();
    scrollEdge.shadowColor.reset();
    for (auto* appearance : {&standard, &scrollEdge}) {
      appearance->titleTextAttributes = TextAttributes{titleColor, titleFont};
      appearance->largeTitleTextAttributes = TextAttributes{titleColor, largeTitleFont};
      appearance->buttonAppearance.normalTitleTextAttributes = TextAttributes{tint, plainButtonFont};
      appearance->doneButtonAppearance.normalTitleTextAttributes = TextAttributes{tint, doneButtonFont};
    }
    bar.setStandardAppearance(standard);
    bar.setScrollEdgeAppearance(scrollEdge);
  });
}

void BottomNavigationBarBrandingHelperV040::setBarTintColorWithResolvedColor(TabBar& bar, const Color& color,
                                                                            bool lightenColorByElevation) {
  Color resolved =
      vqdc_colorWithTraitCollection(color, bar.traitCollection(), bar.elevation(), lightenColorByElevation);
  bar.setBarTintColor(resolved.resolved(bar.traitCollection()).withAlphaComponent(0.96));
}

void BottomNavigationBarBrandingHelperV040::setBarSurfaceColor(TabBar& bar, const Color& color,
                                                              bool elevationOverlayEnabledForDarkMode) {
  setBarTintColorWithResolvedColor(bar, color, elevationOverlayEnabledForDarkMode);
  if (!elevationOverlayEnabledForDarkMode) {
    // The trait hook is left as it is.
    bar.setElevationDidChangeHandler(nullptr);
    return;
  }
  bar.setTraitCollectionDidChangeHandler([color](View& view, const TraitCollection& previous) {
    auto* tabBar = dynamic_cast<TabBar*>(&view);
    if (!tabBar || !view.traitCollection().hasDifferentColorAppearanceComparedTo(previous)) return;
    setBarTintColorWithResolvedColor(*tabBar, color, true);
  });
  bar.setElevationDidChangeHandler([color](TabBar& tabBar, double) { setBarTintColorWithResolvedColor(tabBar, color, true); });
}

void vqdc_applyColorStyleV040(TabBar& bar) {
  BottomNavigationBarBrandingHelperV040::setBarSurfaceColor(
      bar, Color::dynamic(Color::fromHex(0xFFFFFF), Color::fromHex(0x202124)), true);
  bar.setSelectedItemTintColor(QEMBrandBlueColor());
  bar.setSelectedItemTitleColor(QEMBrandBlueColor());
  bar.setUnselectedItemTintColor(QEMBrandGreyColor());
}

void vqdc_applyTypographyStyleV040(TabBar& bar) {
  const TraitCollection traits = bar.traitCollection();
  TraitCollection::performAsCurrent(traits, [&] {
    const bool boldText = traits.legibilityWeight == LegibilityWeight::Bold;
    // Not scaled: the bar keeps its height.
    bar.setItemTitleFont(boldText ? ZintraSansBold::fontOfSize(14) : ZintraSansMedium::fontOfSize(14));
  });
}

void vqdc_applyBrandV040(TabBar& bar) {
  bar.setElevation(3);
  vqdc_applyColorStyleV040(bar);
  vqdc_applyTypographyStyleV040(bar);
  bar.setItemsContentVerticalMargin(2);
}
