#include "platform/ui/Button.h"

#include <algorithm>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace platform::ui {

Button::Button(ButtonType type, Rect frame) : Control(frame), type_(type) {}

template <typename T>
std::optional<T> Button::lookUp(const std::map<uint32_t, T>& values, uint32_t state) const {
  if (auto it = values.find(state); it != values.end()) return it->second;
  for (uint32_t bit : {ControlState::Disabled, ControlState::Highlighted, ControlState::Selected}) {
    if (!(state & bit)) continue;
    if (auto it = values.find(bit); it != values.end()) return it->second;
  }
  if (auto it = values.find(ControlState::Normal); it != values.end()) return it->second;
  return std::nullopt;
}

void Button::setTitle(std::optional<std::string> title, uint32_t state) {
  titles_[state] = std::move(title);
  refreshSubviews();
}

std::optional<std::string> Button::title(uint32_t state) const {
  auto found = lookUp(titles_, state);
  return found ? *found : std::nullopt;
}

void Button::setImage(Image::Ptr image, uint32_t state) {
  images_[state] = std::move(image);
  refreshSubviews();
}

Image::Ptr Button::image(uint32_t state) const { return lookUp(images_, state).value_or(nullptr); }

void Button::setBackgroundImage(Image::Ptr image, uint32_t state) { backgroundImages_[state] = std::move(image); }

Image::Ptr Button::backgroundImage(uint32_t state) const { return lookUp(backgroundImages_, state).value_or(nullptr); }

void Button::setTitleColor(std::optional<Color> color, uint32_t state) {
  if (color) {
    titleColors_.insert_or_assign(state, *color);
  } else {
    titleColors_.erase(state);
  }
  refreshSubviews();
}

Color Button::titleColor(uint32_t state) const {
  if (auto found = lookUp(titleColors_, state)) return *found;
  if (type_ == ButtonType::Custom) return Color::fromHex(0xFFFFFF);
  if (state & ControlState::Disabled) return Color::fromHex(0x8E8E93);
  return tintColor();
}

std::shared_ptr<Label> Button::titleLabel() {
  if (!titleLabel_) {
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setUserInteractionEnabled(false);
    addSubview(titleLabel_);
    refreshSubviews();
  }
  return titleLabel_;
}

std::shared_ptr<ImageView> Button::imageView() {
  if (!imageView_) {
    imageView_ = std::make_shared<ImageView>();
    addSubview(imageView_);
    refreshSubviews();
  }
  return imageView_;
}

void Button::stateDidChange() { refreshSubviews(); }

void Button::refreshSubviews() {
  if (titleLabel_) {
    titleLabel_->setText(currentTitle().value_or(""));
    titleLabel_->setTextColor(currentTitleColor());
  }
  if (imageView_) imageView_->setImage(currentImage());
}

Size Button::intrinsicContentSize() const { return intrinsicSizeOrZero({0, 0}); }

Size Button::intrinsicSizeOrZero(Size) const {
  Size content;
  if (auto img = currentImage()) {
    Size s = img->size();
    content.width += s.width + imageEdgeInsets_.left + imageEdgeInsets_.right;
    content.height = std::max(content.height, s.height + imageEdgeInsets_.top + imageEdgeInsets_.bottom);
  }
  if (auto t = currentTitle(); t && !t->empty()) {
    Label measure(*t);
    if (titleLabel_) measure.setFont(titleLabel_->font());
    Size s = measure.intrinsicContentSize();
    content.width += s.width + titleEdgeInsets_.left + titleEdgeInsets_.right;
    content.height = std::max(content.height, s.height + titleEdgeInsets_.top + titleEdgeInsets_.bottom);
  }
  return {content.width + contentEdgeInsets_.left + contentEdgeInsets_.right,
          content.height + contentEdgeInsets_.top + contentEdgeInsets_.bottom};
}

std::string Button::debugDescription() const {
  std::string base = Control::debugDescription();
  if (auto t = currentTitle()) base.insert(base.size() - 1, " title=\"" + *t + "\"");
  return base;
}

}  // namespace platform::ui
