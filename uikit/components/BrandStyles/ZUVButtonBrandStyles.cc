#include "uikit/components/BrandStyles/ZUVButtonBrandStyles.h"

#include "uikit/branding/BrandDynamicColors.h"
#include "uikit/components/Button/ZUVButton.h"

using platform::ui::Color;
using platform::ui::ControlState;
using platform::ui::Font;

namespace {

constexpr double kCornerRadius = 4;
constexpr double kTitleSize = 14;
// The platform's alphas for content on a disabled control and for ink.
constexpr double kDisabledContentAlpha = 0.38;
constexpr double kDisabledContainerAlpha = 0.12;
constexpr double kInkAlpha = 0.12;

void applyCommon(ZUVButton& button) {
  button.setDisabledAlpha(1);
  button.setCornerRadius(kCornerRadius);
  button.setTitleFont(Font::systemFont(kTitleSize, platform::ui::FontWeight::Medium));
}

}  // namespace

void applyBrandFilledButtonStyle(ZUVButton& button) {
  applyCommon(button);
  const Color onSurface = BrandDynamicColor_1F1F1F_000000_E3E3E3_FFFFFF();
  button.setBackgroundColorForState(BrandDynamicColor_0B57D0_0842A0_A8C7FA_D3E3FD(), ControlState::Normal);
  button.setBackgroundColorForState(onSurface.withAlphaComponent(kDisabledContainerAlpha), ControlState::Disabled);
  button.setTitleColor(BrandDynamicColor_FFFFFF_FFFFFF_062E6F_062E6F(), ControlState::Normal);
  button.setTitleColor(onSurface.withAlphaComponent(kDisabledContentAlpha), ControlState::Disabled);
  button.setInkColor(BrandDynamicColor_FFFFFF_FFFFFF_062E6F_062E6F().withAlphaComponent(kInkAlpha));
}

void applyBrandTextButtonStyle(ZUVButton& button) {
  applyCommon(button);
  const Color primary = BrandDynamicColor_0B57D0_0842A0_A8C7FA_D3E3FD();
  button.setBackgroundColorForState(Color::clear(), ControlState::Normal);
  button.setBackgroundColorForState(Color::clear(), ControlState::Disabled);
  button.setTitleColor(primary, ControlState::Normal);
  button.setTitleColor(BrandDynamicColor_1F1F1F_000000_E3E3E3_FFFFFF().withAlphaComponent(kDisabledContentAlpha),
                       ControlState::Disabled);
  button.setInkColor(primary.withAlphaComponent(kInkAlpha));
}

void vqdc_applyBrandWithGreyTextStyleV052(ZUVButton& button) {
  applyCommon(button);
  const Color grey = BrandDynamicColor_444746_444746_C4C7C5_C4C7C5();
  const Color highlighted = BrandDynamicColor_1F1F1F_000000_E3E3E3_FFFFFF();
  const Color disabled = grey.withAlphaComponent(kDisabledContentAlpha);
  button.setBackgroundColorForState(Color::clear(), ControlState::Normal);
  button.setBackgroundColorForState(Color::clear(), ControlState::Disabled);
  button.setInkColor(grey.withAlphaComponent(0.1));
  for (auto [state, color] : {std::pair{ControlState::Normal, grey}, std::pair{ControlState::Highlighted, highlighted},
                              std::pair{ControlState::Disabled, disabled}}) {
    button.setTitleColor(color, state);
    button.setImageTintColorForState(color, state);
  }
}
