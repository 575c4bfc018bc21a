#include "uikit/components/Button/ZUVButton.h"

#include <algorithm>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using platform::ui::Color;
using platform::ui::ControlState;
using platform::ui::Rect;
using platform::ui::Size;

ZUVButton::ZUVButton() : Button(platform::ui::ButtonType::Custom) {}

namespace {

template <typename T>
void setOrErase(std::map<uint32_t, T>& values, std::optional<T> value, uint32_t state) {
  if (value) {
    values[state] = std::move(*value);
  } else {
    values.erase(state);
  }
}

}  // namespace

template <typename T>
std::optional<T> ZUVButton::valueForState(const std::map<uint32_t, T>& values, uint32_t state) {
  if (auto it = values.find(state); it != values.end()) return it->second;
  for (uint32_t bit : {ControlState::Disabled, ControlState::Highlighted, ControlState::Selected}) {
    if (!(state & bit)) continue;
    if (auto it = values.find(bit); it != values.end()) return it->second;
  }
  if (auto it = values.find(ControlState::Normal); it != values.end()) return it->second;
  return std::nullopt;
}

void ZUVButton::setBackgroundColorForState(std::optional<Color> color, uint32_t state) {
  if (color) {
    backgroundColors_[state] = *color;
  } else {
    backgroundColors_.erase(state);
  }
  applyStateAppearance();
}

std::optional<Color> ZUVButton::backgroundColorForState(uint32_t state) const {
  return valueForState(backgroundColors_, state);
}

void ZUVButton::setImageTintColorForState(std::optional<Color> color, uint32_t state) {
  if (color) {
    imageTintColors_[state] = *color;
  } else {
    imageTintColors_.erase(state);
  }
  applyStateAppearance();
}

std::optional<Color> ZUVButton::imageTintColorForState(uint32_t state) const {
  return valueForState(imageTintColors_, state);
}

void ZUVButton::setDisabledAlpha(double alpha) {
  disabledAlpha_ = std::clamp(alpha, 0.0, 1.0);
  applyStateAppearance();
}

void ZUVButton::setTitleFont(const platform::ui::Font& font) {
  titleLabel()->setFont(font);
  invalidateIntrinsicContentSize();
}

void ZUVButton::setTitleFontForState(std::optional<platform::ui::Font> font, uint32_t state) {
  setOrErase(titleFonts_, std::move(font), state);
  applyStateAppearance();
}

std::optional<platform::ui::Font> ZUVButton::titleFontForState(uint32_t state) const {
  return valueForState(titleFonts_, state);
}

void ZUVButton::setBorderColorForState(std::optional<Color> color, uint32_t state) {
  setOrErase(borderColors_, std::move(color), state);
  applyStateAppearance();
}

std::optional<Color> ZUVButton::borderColorForState(uint32_t state) const { return valueForState(borderColors_, state); }

void ZUVButton::setBorderWidthForState(double width, uint32_t state) {
  borderWidths_[state] = std::max(0.0, width);
  applyStateAppearance();
}

double ZUVButton::borderWidthForState(uint32_t state) const { return valueForState(borderWidths_, state).value_or(0); }

void ZUVButton::setShadowColorForState(std::optional<Color> color, uint32_t state) {
  setOrErase(shadowColors_, std::move(color), state);
}

std::optional<Color> ZUVButton::shadowColorForState(uint32_t state) const { return valueForState(shadowColors_, state); }

void ZUVButton::setElevationForState(double elevation, uint32_t state) {
  const double previous = currentElevation();
  elevations_[state] = elevation;
  notifyElevationChangeIfNeeded(previous);
}

double ZUVButton::elevationForState(uint32_t state) const { return valueForState(elevations_, state).value_or(0); }

void ZUVButton::setBaseElevation(double elevation) {
  if (elevation == baseElevation_) return;
  baseElevation_ = elevation;
  if (elevationChangeBlock_) elevationChangeBlock_(*this);
}

void ZUVButton::notifyElevationChangeIfNeeded(double previous) {
  if (currentElevation() != previous && elevationChangeBlock_) elevationChangeBlock_(*this);
}

void ZUVButton::traitCollectionDidChange(const platform::ui::TraitCollection& previous) {
  Button::traitCollectionDidChange(previous);
  if (traitChangeBlock_) traitChangeBlock_(*this, previous);
}

void ZUVButton::stateDidChange() {
  Button::stateDidChange();
  const double previous = elevationForState(lastState_);
  lastState_ = state();
  applyStateAppearance();
  notifyElevationChangeIfNeeded(previous);
}

void ZUVButton::applyStateAppearance() {
  const uint32_t current = state();
  if (!backgroundColors_.empty()) View::setBackgroundColor(backgroundColorForState(current));
  if (auto tint = imageTintColorForState(current)) imageView()->setTintColor(tint);
  if (auto font = titleFontForState(current)) titleLabel()->setFont(*font);
  if (auto border = borderColorForState(current)) layer().borderColor = *border;
  if (!borderWidths_.empty()) layer().borderWidth = borderWidthForState(current);
  setAlpha(isEnabled() ? 1.0 : disabledAlpha_);
}

// The image and then the title, side by side, centred in the bounds less
// the content insets.
void ZUVButton::layoutSubviews() {
  Button::layoutSubviews();
  const auto insets = contentEdgeInsets();
  const Rect area{insets.left, insets.top, std::max(0.0, bounds().size.width - insets.left - insets.right),
                  std::max(0.0, bounds().size.height - insets.top - insets.bottom)};
  Size imageSize;
  if (auto image = currentImage()) imageSize = image->size();
  Size titleSize;
  const auto title = currentTitle();
  if (title && !title->empty()) titleSize = titleLabel()->intrinsicContentSize();
  titleSize.width = std::min(titleSize.width, std::max(0.0, area.size.width - imageSize.width));
  double x = area.origin.x + (area.size.width - imageSize.width - titleSize.width) / 2;
  if (imageSize.width > 0) {
    imageView()->setFrame({x, area.origin.y + (area.size.height - imageSize.height) / 2, imageSize.width,
                           imageSize.height});
    x += imageSize.width;
  }
  if (titleSize.width > 0) {
    titleLabel()->setFrame({x, area.origin.y + (area.size.height - titleSize.height) / 2, titleSize.width,
                            titleSize.height});
  }
}
