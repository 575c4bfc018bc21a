#include "uikit/components/TextControls/ZUVTextControl.h"

using platform::ui::Color;
using platform::ui::Font;

ZUVTextControl::ZUVTextControl(ZUVTextControlKind kind) : kind_(kind) {
  if (kind_ == ZUVTextControlKind::OutlinedTextArea) textView_ = std::make_shared<ZUVTextControlTextView>();
}

bool ZUVTextControl::hasElement(ZUVTextControlElement element) const {
  const bool outlined = kind_ == ZUVTextControlKind::OutlinedTextArea || kind_ == ZUVTextControlKind::OutlinedTextField;
  switch (element) {
    case ZUVTextControlElement::Outline:
      return outlined;
    case ZUVTextControlElement::FilledBackground:
      return kind_ == ZUVTextControlKind::FilledTextField;
    case ZUVTextControlElement::Underline:
      return !outlined;
    default:
      return true;
  }
}

void ZUVTextControl::setColor(ZUVTextControlElement element, std::optional<Color> color, ZUVTextControlState state) {
  if (!hasElement(element)) return;
  if (color) {
    colors_[{element, state}] = *color;
  } else {
    colors_.erase({element, state});
  }
}

std::optional<Color> ZUVTextControl::color(ZUVTextControlElement element, ZUVTextControlState state) const {
  auto it = colors_.find({element, state});
  if (it == colors_.end()) return std::nullopt;
  return it->second;
}

void ZUVTextControl::setTextFont(std::optional<Font> font) {
  if (textView_) {
    textView_->font = std::move(font);
  } else {
    font_ = std::move(font);
  }
}

std::optional<Font> ZUVTextControl::textFont() const { return textView_ ? textView_->font : font_; }

void ZUVTextControl::setControlTintColor(std::optional<Color> color) {
  if (textView_) {
    textView_->setTintColor(std::move(color));
  } else {
    tint_ = std::move(color);
    setTintColor(tint_);
  }
}

std::optional<Color> ZUVTextControl::controlTintColor() const {
  if (textView_) return textView_->tintColor();
  return tint_;
}
