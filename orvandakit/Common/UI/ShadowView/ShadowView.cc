#include "orvandakit/Common/UI/ShadowView/ShadowView.h"

#include "platform/ui/Transaction.h"
#include "uikit/components/BrandStyles/BrandShadows.h"

ShadowView::ShadowView(platform::ui::Rect frame) : View(frame) {}

void ShadowView::setShadowElevation(double elevation) {
  if (elevation == shadowElevation_) return;
  shadowElevation_ = elevation;
  applyShadow();
}

// The shadow's path follows the bounds, so a resize redraws it.
void ShadowView::layoutSubviews() {
  View::layoutSubviews();
  if (shadowElevation_ != 0) applyShadow();
}

void ShadowView::applyShadow() {
  platform::ui::Transaction::begin();
  platform::ui::Transaction::setDisableActions(true);
  ZUVApplyShadow(*this, BrandShadowsCollection().shadowForElevation(shadowElevation_));
  platform::ui::Transaction::commit();
}
