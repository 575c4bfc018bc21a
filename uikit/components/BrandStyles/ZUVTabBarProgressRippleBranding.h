#pragma once

// The brand looks of the kit's tab bar (third-generation version 04, with a
// rounded selection indicator), progress view (version 03) and ripple.

#include <optional>

#include "platform/ui/Path.h"
#include "uikit/branding/VQDCContainerScheme.h"
#include "uikit/components/Progress/ZUVProgressView.h"
#include "uikit/components/Ripple/ZUVRippleView.h"
#include "uikit/components/TabBar/ZUVTabBarView.h"

void vq3V04_brandTabBarViewPrimary(ZUVTabBarView& tabBar);
void vq3V04_brandTabBarViewSecondary(ZUVTabBarView& tabBar);
// Medium 14 titles for the normal and the selected state, made with the tab
// bar's traits as the current ones.
void vq3V04_applyTypography(ZUVTabBarView& tabBar);

// A 3-point bar along the bottom of the bounds, centred under the selected
// item's content, 4 points narrower than it and never under 24 points wide,
// its top corners rounded.
class VQ3V04TabBarViewRoundedIndicatorTemplateBranding : public ZUVTabBarViewIndicatorTemplate {
 public:
  ZUVTabBarViewIndicatorAttributes indicatorAttributesForContext(
      const ZUVTabBarViewIndicatorContext& context) const override;
  // None when either rectangle is missing.
  static std::optional<platform::ui::Path> pathForBounds(const std::optional<platform::ui::Rect>& bounds,
                                                         const std::optional<platform::ui::Rect>& contentFrame);
};

void vq3V03_brandProgressViewMonochromatic(ZUVProgressView& progressView);
void vq3V03_brandProgressViewMultichromatic(ZUVProgressView& progressView);

// The ripple colour: the on-surface state content colour at 0.12.
void vqdc_applyThemeWithScheme(ZUVRippleTouchController& controller, const VQDCContainerScheme& scheme);
void vqdc_applyThemeWithScheme(ZUVRippleView& rippleView, const VQDCContainerScheme& scheme);
