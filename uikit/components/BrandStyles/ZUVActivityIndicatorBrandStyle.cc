#include "uikit/components/BrandStyles/ZUVActivityIndicatorBrandStyle.h"

#include "uikit/branding/BrandDynamicColors.h"
#include "uikit/components/ActivityIndicator/ZUVActivityIndicator.h"

void vqdc_applyBrandMonochromaticStyle(ZUVActivityIndicator& indicator) {
  indicator.setCycleColors({BrandDynamicColor_0B57D0_0842A0_A8C7FA_D3E3FD()});
}
