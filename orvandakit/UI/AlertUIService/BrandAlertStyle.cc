#include "orvandakit/UI/AlertUIService/BrandAlertStyle.h"

#include "orvandakit/UI/AlertUIService/AlertController.h"

namespace orvandakit {
namespace {

AlertButtonStyler& styler() {
  static AlertButtonStyler current;
  return current;
}

}  // namespace

void setAlertButtonStyler(AlertButtonStyler s) { styler() = std::move(s); }
const AlertButtonStyler& alertButtonStyler() { return styler(); }

void vq3V03_brandAlertController(AlertController& alert) {
  alert.setUsesNewerButtons(true);
  alert.setAdjustsFontForContentSizeCategory(true);
  alert.setCornerRadius(kBrandAlertCornerRadius);
  alert.setTitlePinnedToTop(false);
  alert.setTitleAlignment(alert.titleIcon() ? platform::ui::TextAlignment::Center
                                            : platform::ui::TextAlignment::Natural);
  const AlertButtonStyler& style = styler();
  if (!style) return;
  for (const auto& action : alert.actions()) {
    if (auto button = alert.newerButtonForAction(action)) style(*button, action->emphasis());
  }
}

}  // namespace orvandakit
