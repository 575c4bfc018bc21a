#include "orvandakit/UI/AlertUIService/AlertButtonBranding.h"

#include "orvandakit/UI/AlertUIService/BrandAlertStyle.h"
#include "uikit/components/BrandStyles/ZUVBrandButtonStyleApplier.h"
#include "uikit/components/Button/ZUVButton.h"

namespace orvandakit {

namespace ui = platform::ui;

BrandButtonStyle brandAlertButtonStyle(ui::AlertActionEmphasis emphasis, ui::UserInterfaceLayoutDirection direction) {
  switch (emphasis) {
    case ui::AlertActionEmphasis::High:
      return vq3V03_brandButtonFilled(direction);
    case ui::AlertActionEmphasis::Medium:
      return vq3V03_brandButtonOutlined(direction);
    case ui::AlertActionEmphasis::Low:
      break;
  }
  return vq3V03_brandButtonText(direction);
}

void installBrandAlertButtonStyler() {
  setAlertButtonStyler([](ui::Button& button, ui::AlertActionEmphasis emphasis) {
    const auto style = brandAlertButtonStyle(emphasis, button.effectiveUserInterfaceLayoutDirection());
    if (auto* kitButton = dynamic_cast<ZUVButton*>(&button)) {
      applyBrandButtonStyle(*kitButton, style);
      return;
    }
    // A plain platform button takes what it can hold: the title colours.
    for (const auto& [state, values] : {std::pair{ui::ControlState::Normal, style.normal},
                                        std::pair{ui::ControlState::Highlighted, style.highlighted},
                                        std::pair{ui::ControlState::Disabled, style.disabled}}) {
      if (values.foreground) button.setTitleColor(values.foreground, state);
    }
  });
}

}  // namespace orvandakit
