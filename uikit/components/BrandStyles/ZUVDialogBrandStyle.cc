#include "uikit/components/BrandStyles/ZUVDialogBrandStyle.h"

#include "uikit/branding/BrandPaletteColors.h"
#include "uikit/components/Dialog/ZUVDialogPresentationController.h"
#include "uikit/components/BrandStyles/BrandShadows.h"

void vqdc_applyBrandV052(ZUVDialogPresentationController& controller) {
  controller.setScrimColor(BrandPaletteColor202124().withAlphaComponent(0.32));
  controller.setDialogCornerRadius(8);
  controller.setDialogElevation(BrandElevation6());
}
