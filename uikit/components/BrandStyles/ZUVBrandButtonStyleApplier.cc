#include "uikit/components/BrandStyles/ZUVBrandButtonStyleApplier.h"

#include <algorithm>

#include "uikit/components/Button/ZUVButton.h"

namespace ui = platform::ui;

namespace {

void applyState(ZUVButton& button, const BrandButtonStateStyle& s, uint32_t state) {
  if (s.background) button.setBackgroundColorForState(s.background, state);
  if (s.foreground) {
    button.setTitleColor(s.foreground, state);
    button.setImageTintColorForState(s.foreground, state);
  }
  if (s.border) button.setBorderColorForState(s.border, state);
  if (s.shadowElevation) button.setElevationForState(*s.shadowElevation, state);
}

}  // namespace

void applyBrandButtonStyle(ZUVButton& button, const BrandButtonStyle& style) {
  applyState(button, style.normal, ui::ControlState::Normal);
  applyState(button, style.highlighted, ui::ControlState::Highlighted);
  applyState(button, style.disabled, ui::ControlState::Disabled);
  if (style.borderWidth) {
    for (uint32_t state : {ui::ControlState::Normal, ui::ControlState::Highlighted, ui::ControlState::Disabled}) {
      button.setBorderWidthForState(*style.borderWidth, state);
    }
  }
  if (style.titleFont) button.setTitleFont(*style.titleFont);

  const auto title = button.title(ui::ControlState::Normal);
  const bool hasTitle = title && !title->empty();
  const bool hasImage = static_cast<bool>(button.image(ui::ControlState::Normal));
  if (hasTitle && hasImage) {
    if (style.contentInsetsWithImageAndTitle) button.setContentEdgeInsets(*style.contentInsetsWithImageAndTitle);
    if (style.imageInsetWithImageAndTitle) button.setImageEdgeInsets(*style.imageInsetWithImageAndTitle);
  } else if (hasTitle) {
    if (style.contentInsetsWithTitleOnly) button.setContentEdgeInsets(*style.contentInsetsWithTitleOnly);
  } else if (hasImage) {
    if (style.contentInsetsWithImageOnly) button.setContentEdgeInsets(*style.contentInsetsWithImageOnly);
  }

  if (style.minimumHeight) {
    auto size = button.minimumSize();
    size.height = *style.minimumHeight;
    // At least as wide as high.
    size.width = std::max(size.width, *style.minimumHeight);
    button.setMinimumSize(size);
  }
  if (style.cornerRadius) button.setCornerRadius(*style.cornerRadius);
  if (style.sizesToFit) {
    const auto fit = button.intrinsicContentSize();
    const auto min = button.minimumSize();
    auto frame = button.frame();
    frame.size = {std::max(fit.width, min.width), std::max(fit.height, min.height)};
    button.setFrame(frame);
  }
  if (style.capsule.value_or(false)) {
    button.setCornerRadius(std::max(button.bounds().size.height, button.minimumSize().height) / 2);
  }
}
