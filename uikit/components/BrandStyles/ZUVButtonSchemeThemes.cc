#include "uikit/components/BrandStyles/ZUVButtonSchemeThemes.h"

#include <memory>
#include <optional>

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Path.h"
#include "uikit/branding/BrandElevationBackgrounds.h"
#include "uikit/branding/BrandPalettes.h"
#include "uikit/components/BrandStyles/VQDCButtonThemers.h"
#include "uikit/components/BrandStyles/ZUVButtonElevationBackground.h"

using platform::ui::Color;
using platform::ui::ControlState;
using platform::ui::EdgeInsets;
using uikit::branding::VQDCTypographyScheme;
using uikit::branding::VQDCTypographyScheming;

namespace {

using OptColor = std::optional<Color>;

OptColor at(const OptColor& color, double alpha) {
  if (!color) return std::nullopt;
  return color->withAlphaComponent(alpha);
}

constexpr uint32_t kAllStates[] = {ControlState::Normal, ControlState::Highlighted, ControlState::Disabled,
                                   ControlState::Selected, ControlState::Focused};

// The container's typography scheme, or a new default one when it has none.
std::shared_ptr<const VQDCTypographyScheming> typographyOrDefault(const VQDCContainerScheme& scheme) {
  if (auto typography = scheme.zintraKestrineTypographyScheme()) return typography;
  return std::make_shared<VQDCTypographyScheme>(uikit::branding::VQDCTypographySchemeDefaultsKestrine201808);
}

// What stays in effect of the kit's own button themes: the shape's corner
// radius and the 36-point minimum height (replaced later where the brand
// sets its own radius).
void applyKitButtonShape(ZUVButton& button, const VQDCContainerScheme& scheme) {
  if (const auto& shape = scheme.shapeScheme()) button.setCornerRadius(shape->smallComponentCornerRadius);
  button.setMinimumSize({button.minimumSize().width, 36});
}

void applyBrandButtonGeometry(ZUVButton& button, EdgeInsets insets) {
  button.setUppercaseTitle(false);
  button.setContentEdgeInsets(insets);
  button.setCornerRadius(4);
}

// The column order every colour applier shares: disabled alpha, ink, title
// colours for normal, highlighted and disabled, then the image tints.
void applyForeground(ZUVButton& button, const OptColor& normal, const OptColor& highlighted,
                     const OptColor& disabled) {
  button.setTitleColor(normal, ControlState::Normal);
  button.setTitleColor(highlighted, ControlState::Highlighted);
  button.setTitleColor(disabled, ControlState::Disabled);
  button.setImageTintColorForState(normal, ControlState::Normal);
  button.setImageTintColorForState(highlighted, ControlState::Highlighted);
  button.setImageTintColorForState(disabled, ControlState::Disabled);
}

std::shared_ptr<const VQDCShapeScheme> shapeOrDefault(const VQDCContainerScheme& scheme) {
  if (auto shape = scheme.shapeScheme()) return shape;
  return std::make_shared<VQDCShapeScheme>();
}

void applyDynamicSurface(ZUVFloatingButton& button, const VQDCColorScheme& scheme) {
  if (!scheme.surfaceColor()) return;
  ZUVButtonElevationBackground adapter(button);
  setDynamicBackgroundColor(adapter, *scheme.surfaceColor(), scheme.elevationOverlayEnabledForDarkMode());
}

}  // namespace

void setBackgroundColorToClearColor(ZUVButton& button) {
  button.setBackgroundColorForState(Color::clear(), ControlState::Normal);
  button.setBackgroundColorForState(Color::clear(), ControlState::Disabled);
}

void vqdc_applyPrimaryOverSurfaceWithColorScheme(ZUVButton& button, const VQDCColorScheme& c) {
  button.setDisabledAlpha(1);
  button.setInkColor(at(c.primaryStateLayerColor(), 0.1));
  applyForeground(button, c.primaryColor(), c.primaryStateContentColor(), c.disabledContentColor());
}

void vqdc_applyOnSurfaceOverSurfaceWithColorScheme(ZUVButton& button, const VQDCColorScheme& c) {
  button.setDisabledAlpha(1);
  button.setInkColor(at(c.onSurfaceStateLayerColor(), 0.1));
  applyForeground(button, c.onSurfaceColor(), c.onSurfaceStateContentColor(), c.disabledContentColor());
}

void vqdc_applyOnSecondaryOverSecondaryWithColorScheme(ZUVButton& button, const VQDCColorScheme& c) {
  button.setDisabledAlpha(1);
  button.setInkColor(at(c.onSecondaryStateLayerColor(), 0.1));
  applyForeground(button, c.onSecondaryColor(), c.onSecondaryStateContentColor(), c.disabledContentColor());
}

void vqdc_applyOnPrimaryOverPrimaryWithColorScheme(ZUVButton& button, const VQDCColorScheme& c) {
  button.setDisabledAlpha(1);
  button.setInkColor(at(c.onPrimaryStateLayerColor(), 0.2));
  applyForeground(button, c.onPrimaryColor(), c.onPrimaryStateContentColor(), c.disabledContentColor());
  button.setBackgroundColorForState(c.primaryColor(), ControlState::Normal);
  button.setBackgroundColorForState(c.disabledContainerColor(), ControlState::Disabled);
  button.setShadowColorForState(c.shadowColor(), ControlState::Normal);
}

void vqdc_applyOnSurfaceVariantWithColorScheme(ZUVButton& button, const VQDCColorScheme& c) {
  setBackgroundColorToClearColor(button);
  button.setRippleColor(at(c.onSurfaceStateLayerColor(), 0.1));
  applyForeground(button, c.onSurfaceColorVariant(), c.onSurfaceStateContentColor(), c.disabledContentColor());
}

void vqdc_applyFilledTypographyThemeWithScheme(ZUVButton& button, const VQDCTypographyScheming* scheme) {
  if (scheme) {
    VQDCButtonTypographyThemer::applyTypographySchemeToButton(scheme, button);
    return;
  }
  const VQDCTypographyScheme fallback(uikit::branding::VQDCTypographySchemeDefaultsKestrine201808);
  VQDCButtonTypographyThemer::applyTypographySchemeToButton(&fallback, button);
}

void vqdc_applyHairlineThemeWithTypographyScheme(ZUVButton& button, const VQDCTypographyScheming* scheme) {
  VQDCButtonTypographyThemer::applyTypographySchemeToButton(scheme, button);
}

void vqdc_applyProtectedButtonThemeWithTypographyScheme(ZUVButton& button, const VQDCTypographyScheming* scheme) {
  VQDCButtonTypographyThemer::applyTypographySchemeToButton(scheme, button);
}

void vqdc_applyTextThemeWithTypographyScheme(ZUVButton& button, const VQDCTypographyScheming* scheme) {
  VQDCButtonTypographyThemer::applyTypographySchemeToButton(scheme, button);
}

void vqdc_applyFilledThemeWithScheme(ZUVButton& button, const VQDCContainerScheme& scheme) {
  applyKitButtonShape(button, scheme);
  if (const auto& colors = scheme.zintraKestrineColorScheme()) vqdc_applyOnPrimaryOverPrimaryWithColorScheme(button, *colors);
  vqdc_applyFilledTypographyThemeWithScheme(button, typographyOrDefault(scheme).get());
  applyBrandButtonGeometry(button, {9, 24, 9, 24});
  button.setElevationForState(3, ControlState::Highlighted);
  for (uint32_t state : {ControlState::Normal, ControlState::Disabled, ControlState::Selected, ControlState::Focused}) {
    button.setElevationForState(0, state);
  }
}

void vqdc_applyHairlineThemeWithScheme(ZUVButton& button, const VQDCContainerScheme& scheme) {
  applyKitButtonShape(button, scheme);
  for (uint32_t state : kAllStates) button.setBorderWidthForState(1, state);
  if (const auto& colors = scheme.zintraKestrineColorScheme()) {
    vqdc_applyPrimaryOverSurfaceWithColorScheme(button, *colors);
    setBackgroundColorToClearColor(button);
    button.setBorderColorForState(colors->hairlineColor(), ControlState::Normal);
    button.setBorderColorForState(colors->disabledContainerColor(), ControlState::Disabled);
  } else {
    setBackgroundColorToClearColor(button);
  }
  vqdc_applyHairlineThemeWithTypographyScheme(button, typographyOrDefault(scheme).get());
  applyBrandButtonGeometry(button, {9, 24, 9, 24});
  button.setBorderWidthForState(1, ControlState::Normal);
}

void vqdc_applyProtectedThemeWithScheme(ZUVButton& button, const VQDCContainerScheme& scheme) {
  applyKitButtonShape(button, scheme);
  button.setElevationForState(1, ControlState::Normal);
  button.setElevationForState(3, ControlState::Highlighted);
  button.setElevationForState(0, ControlState::Disabled);
  if (const auto& colors = scheme.zintraKestrineColorScheme()) {
    vqdc_applyPrimaryOverSurfaceWithColorScheme(button, *colors);
    ZUVButtonElevationBackground adapter(button);
    setBackgroundToSurfaceColorWithColorScheme(adapter, colors);
  }
  vqdc_applyProtectedButtonThemeWithTypographyScheme(button, typographyOrDefault(scheme).get());
  applyBrandButtonGeometry(button, {9, 24, 9, 24});
}

void vqdc_applyTextThemeWithScheme(ZUVButton& button, const VQDCContainerScheme& scheme) {
  applyKitButtonShape(button, scheme);
  for (uint32_t state : kAllStates) button.setElevationForState(0, state);
  if (const auto& colors = scheme.zintraKestrineColorScheme()) vqdc_applyPrimaryOverSurfaceWithColorScheme(button, *colors);
  setBackgroundColorToClearColor(button);
  vqdc_applyTextThemeWithTypographyScheme(button, typographyOrDefault(scheme).get());
  applyBrandButtonGeometry(button, {9, 8, 9, 8});
}

void vqdc_applyGreyTextThemeWithScheme(ZUVButton& button, const VQDCContainerScheme& scheme) {
  setBackgroundColorToClearColor(button);
  if (const auto& colors = scheme.zintraKestrineColorScheme()) vqdc_applyOnSurfaceOverSurfaceWithColorScheme(button, *colors);
  // No default in place of a missing typography scheme: the fonts are cleared.
  vqdc_applyTextThemeWithTypographyScheme(button, scheme.zintraKestrineTypographyScheme().get());
  applyBrandButtonGeometry(button, {9, 8, 9, 8});
}

void vqdc_applyThemeWithTypographyScheme(ZUVFloatingButton& button, const VQDCTypographyScheming* scheme) {
  VQDCButtonTypographyThemer::applyTypographySchemeToButton(scheme, button);
}

void vqdc_applyThemeWithShapeScheme(ZUVFloatingButton& button, const VQDCShapeScheme* /*scheme*/) {
  for (auto shape : {ZUVFloatingButtonShape::Default, ZUVFloatingButtonShape::Mini}) {
    button.setMinimumSize({120, 48}, shape, ZUVFloatingButtonMode::Expanded);
  }
  for (auto shape : {ZUVFloatingButtonShape::Default, ZUVFloatingButtonShape::Mini}) {
    button.setMaximumSize({236, 0}, shape, ZUVFloatingButtonMode::Expanded);
  }
}

void vqdc_applyUnbrandedThemeWithColorScheme(ZUVFloatingButton& button, const VQDCColorScheme& c) {
  applyDynamicSurface(button, c);
  button.setTitleColor(c.primaryColor(), ControlState::Normal);
  button.setImageTintColorForState(c.primaryColor(), ControlState::Normal);
  button.setTitleColor(c.primaryStateContentColor(), ControlState::Highlighted);
  button.setImageTintColorForState(c.primaryStateContentColor(), ControlState::Highlighted);
  button.setInkColor(at(c.primaryStateLayerColor(), 0.1));
}

void vqdc_applyUnbrandedThemeWithScheme(ZUVFloatingButton& button, const VQDCContainerScheme& scheme) {
  const auto shape = shapeOrDefault(scheme);
  button.setElevationForState(6, ControlState::Normal);
  button.setElevationForState(12, ControlState::Highlighted);
  if (const auto& colors = scheme.zintraKestrineColorScheme()) vqdc_applyUnbrandedThemeWithColorScheme(button, *colors);
  vqdc_applyThemeWithTypographyScheme(button, scheme.zintraKestrineTypographyScheme().get());
  vqdc_applyThemeWithShapeScheme(button, shape.get());
  button.setUppercaseTitle(false);
  button.setDisabledAlpha(1);
  button.setImageTitleSpace(16);
}

void vqdc_applyBrandedThemeWithColorScheme(ZUVFloatingButton& button, const VQDCColorScheme& c) {
  applyDynamicSurface(button, c);
  button.setInkColor(at(c.brandedStateLayerColor(), 0.1));
  button.setTitleColor(c.onSurfaceColor(), ControlState::Normal);
  button.setTitleColor(c.brandedStateContentColor(), ControlState::Highlighted);
  button.setImage(VQDCBrandedCreateImage(), ControlState::Normal);
  button.setImage(brandedIconForLightTheme(), ControlState::Highlighted);
}

void vqdc_applyBrandedThemeWithScheme(ZUVFloatingButton& button, const VQDCContainerScheme& scheme) {
  button.setElevationForState(6, ControlState::Normal);
  button.setElevationForState(12, ControlState::Highlighted);
  if (const auto& colors = scheme.zintraKestrineColorScheme()) vqdc_applyBrandedThemeWithColorScheme(button, *colors);
  vqdc_applyThemeWithTypographyScheme(button, scheme.zintraKestrineTypographyScheme().get());
  vqdc_applyThemeWithShapeScheme(button, shapeOrDefault(scheme).get());
  button.setUppercaseTitle(false);
  button.setDisabledAlpha(1);
  button.setImageTitleSpace(12);
  button.setContentEdgeInsets({10, 10, 10, 10}, ZUVFloatingButtonShape::Default, ZUVFloatingButtonMode::Normal);
  button.setContentEdgeInsets({0, -4, 0, 0}, ZUVFloatingButtonShape::Default, ZUVFloatingButtonMode::Expanded);
}

void vqdc_applySecondaryThemeWithScheme(ZUVFloatingButton& button, const VQDCContainerScheme& scheme) {
  vqdc_applyUnbrandedThemeWithScheme(button, scheme);
  button.setElevationForState(1, ControlState::Normal);
  button.setElevationForState(6, ControlState::Highlighted);
}

void vqdc_applyFilledThemeWithColorScheme(ZUVFloatingButton& button, const VQDCColorScheme& c) {
  button.setInkColor(at(c.onPrimaryStateLayerColor(), 0.1));
  button.setRippleColor(at(c.onPrimaryStateLayerColor(), 0.1));
  applyForeground(button, c.onPrimaryColor(), c.onPrimaryStateContentColor(), c.disabledContentColor());
  button.setBackgroundColorForState(c.primaryColor(), ControlState::Normal);
  button.setBackgroundColorForState(c.disabledContainerColor(), ControlState::Disabled);
  button.setShadowColorForState(c.shadowColor(), ControlState::Normal);
}

void vqdc_applyFilledThemeWithScheme(ZUVFloatingButton& button, const VQDCContainerScheme& scheme) {
  button.setElevationForState(1, ControlState::Normal);
  button.setElevationForState(6, ControlState::Highlighted);
  if (const auto& colors = scheme.zintraKestrineColorScheme()) vqdc_applyFilledThemeWithColorScheme(button, *colors);
  vqdc_applyThemeWithTypographyScheme(button, scheme.zintraKestrineTypographyScheme().get());
  vqdc_applyThemeWithShapeScheme(button, scheme.shapeScheme().get());
  button.setUppercaseTitle(false);
  button.setDisabledAlpha(1);
}

platform::ui::Image::Ptr brandedIconForLightTheme() {
  return vqdc_drawBrandedIconWithTop(VQDCVQPalette::zintraRedPalette().tint700(),
                                     VQDCVQPalette::zintraGreenPalette().tint700(),
                                     VQDCVQPalette::zintraBluePalette().tint700(),
                                     VQDCVQPalette::zintraYellowPalette().tint700());
}

platform::ui::Image::Ptr vqdc_drawBrandedIconWithTop(const Color& top, const Color& bottom, const Color& right,
                                                     const Color& left) {
  const platform::ui::ImageRenderer renderer({36, 36}, 0, false);
  return renderer.image([&](platform::ui::GraphicsContext& context) {
    context.fillRect({{6, 16}, {10, 4}}, left);
    context.fillRect({{16, 16}, {14, 4}}, right);
    context.fillRect({{16, 20}, {4, 10}}, bottom);
    platform::ui::Path topArm;
    topArm.moveTo({16, 6});
    topArm.lineTo({20, 6});
    topArm.lineTo({20, 16});
    topArm.lineTo({16, 20});
    topArm.close();
    context.fill(topArm, top);
  });
}
