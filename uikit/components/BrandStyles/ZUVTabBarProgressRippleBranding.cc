#include "uikit/components/BrandStyles/ZUVTabBarProgressRippleBranding.h"

#include <algorithm>

#include "platform/ui/TraitCollection.h"
#include "uikit/branding/BrandDynamicColors.h"
#include "uikit/branding/BrandTypography.h"

using platform::ui::Color;
using platform::ui::Path;
using platform::ui::Point;
using platform::ui::Rect;

namespace {

// The progress view's own hue tokens: the same value in both contrasts and
// both dark levels.
const BrandTokenValues kProgressBlue{{0x4285F4, 0x4285F4, 0x669DF6, 0x669DF6, 0x669DF6, 0x669DF6}, 1.0f};
const BrandTokenValues kProgressRed{{0xEA4335, 0xEA4335, 0xEE675C, 0xEE675C, 0xEE675C, 0xEE675C}, 1.0f};
const BrandTokenValues kProgressYellow{{0xFBBC04, 0xFBBC04, 0xFCC934, 0xFCC934, 0xFCC934, 0xFCC934}, 1.0f};
const BrandTokenValues kProgressGreen{{0x34A853, 0x34A853, 0x5BB974, 0x5BB974, 0x5BB974, 0x5BB974}, 1.0f};

void applySharedTabBar(ZUVTabBarView& tabBar, const Color& selected) {
  tabBar.disableRippleBehavior = true;
  tabBar.selectionIndicatorStrokeColor = BrandDynamicColor_0B57D0_0842A0_A8C7FA_D3E3FD();
  tabBar.barTintColor = BrandDynamicColor_FFFFFF_FFFFFF_1F1F1F_1F1F1F();
  tabBar.bottomDividerColor = BrandDynamicColor_E1E3E1_E1E3E1_444746_444746();
  tabBar.setTitleColor(BrandDynamicColor_444746_444746_C4C7C5_C4C7C5(), ZUVTabBarItemState::Normal);
  tabBar.setImageTintColor(BrandDynamicColor_444746_444746_C4C7C5_C4C7C5(), ZUVTabBarItemState::Normal);
  tabBar.setTitleColor(selected, ZUVTabBarItemState::Selected);
  tabBar.setImageTintColor(selected, ZUVTabBarItemState::Selected);
  vq3V04_applyTypography(tabBar);
}

// A quadratic curve as the cubic the path offers.
void quadTo(Path& path, Point from, Point to, Point control) {
  const Point c1{from.x + 2.0 / 3.0 * (control.x - from.x), from.y + 2.0 / 3.0 * (control.y - from.y)};
  const Point c2{to.x + 2.0 / 3.0 * (control.x - to.x), to.y + 2.0 / 3.0 * (control.y - to.y)};
  path.curveTo(to, c1, c2);
}

}  // namespace

void vq3V04_applyTypography(ZUVTabBarView& tabBar) {
  platform::ui::TraitCollection::performAsCurrent(tabBar.traitCollection(), [&] {
    tabBar.setTitleFont(BrandFontMedium14(), ZUVTabBarItemState::Normal);
    tabBar.setTitleFont(BrandFontMedium14(), ZUVTabBarItemState::Selected);
  });
}

void vq3V04_brandTabBarViewPrimary(ZUVTabBarView& tabBar) {
  applySharedTabBar(tabBar, BrandDynamicColor_0B57D0_0842A0_A8C7FA_D3E3FD());
  tabBar.setSelectionIndicatorTemplate(std::make_shared<VQ3V04TabBarViewRoundedIndicatorTemplateBranding>());
}

void vq3V04_brandTabBarViewSecondary(ZUVTabBarView& tabBar) {
  applySharedTabBar(tabBar, BrandDynamicColor_1F1F1F_000000_E3E3E3_FFFFFF());
  tabBar.setSelectionIndicatorTemplate(std::make_shared<ZUVTabBarViewUnderlineIndicatorTemplate>());
}

ZUVTabBarViewIndicatorAttributes VQ3V04TabBarViewRoundedIndicatorTemplateBranding::indicatorAttributesForContext(
    const ZUVTabBarViewIndicatorContext& context) const {
  return {pathForBounds(context.bounds, context.contentFrame)};
}

std::optional<Path> VQ3V04TabBarViewRoundedIndicatorTemplateBranding::pathForBounds(
    const std::optional<Rect>& bounds, const std::optional<Rect>& contentFrame) {
  if (!bounds || !contentFrame) return std::nullopt;
  constexpr double kHeight = 3;
  constexpr double kRadius = 3;
  const double width = std::max(contentFrame->size.width - 4, 24.0);
  const double x = contentFrame->origin.x + contentFrame->size.width / 2 - width / 2;
  const double y = bounds->origin.y + bounds->size.height - kHeight;
  const double minX = x, maxX = x + width, minY = y, maxY = y + kHeight;
  Path path;
  path.moveTo({minX, maxY});
  quadTo(path, {minX, maxY}, {minX + kRadius, minY}, {minX, minY});
  path.lineTo({maxX - kRadius, minY});
  quadTo(path, {maxX - kRadius, minY}, {maxX, maxY}, {maxX, minY});
  path.close();
  return path;
}

void vq3V03_brandProgressViewMonochromatic(ZUVProgressView& progressView) {
  progressView.progressTintColor = BrandDynamicColor_0B57D0_0842A0_A8C7FA_D3E3FD();
  progressView.trackTintColor = BrandDynamicColor_E1E3E1_E1E3E1_444746_444746();
}

void vq3V03_brandProgressViewMultichromatic(ZUVProgressView& progressView) {
  progressView.progressTintColors = {BrandDynamicColorFromValues(kProgressBlue), BrandDynamicColorFromValues(kProgressRed),
                                     BrandDynamicColorFromValues(kProgressYellow),
                                     BrandDynamicColorFromValues(kProgressGreen)};
  progressView.trackTintColor = BrandDynamicColor_E1E3E1_E1E3E1_444746_444746();
}

void vqdc_applyThemeWithScheme(ZUVRippleView& rippleView, const VQDCContainerScheme& scheme) {
  const auto& colors = scheme.zintraKestrineColorScheme();
  if (!colors || !colors->onSurfaceStateContentColor()) return;
  rippleView.rippleColor = colors->onSurfaceStateContentColor()->withAlphaComponent(0.12);
}

void vqdc_applyThemeWithScheme(ZUVRippleTouchController& controller, const VQDCContainerScheme& scheme) {
  vqdc_applyThemeWithScheme(*controller.rippleView(), scheme);
}
