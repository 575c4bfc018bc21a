#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

void Label::setText(std::string text) {
  text_ = std::move(text);
  setNeedsLayout();
}

void Label::setFont(Font font) {
  font_ = std::move(font);
  setNeedsLayout();
}

// Rough single-line estimate (average glyph ~0.55 em, line ~1.2 em) until
// text is measured with real fonts.
Size Label::intrinsicContentSize() const {
  if (text_.empty()) return {0, 0};
  size_t glyphs = 0;
  for (unsigned char c : text_) {
    if ((c & 0xC0) != 0x80) ++glyphs;  // count code points, not UTF-8 bytes
  }
  return {std::ceil(static_cast<double>(glyphs) * font_.pointSize * 0.55), std::ceil(font_.pointSize * 1.2)};
}

Size Label::sizeThatFits(Size size) const {
  Size natural = intrinsicContentSize();
  if (size.width <= 0 || natural.width <= size.width || numberOfLines_ == 1) return natural;
  double lines = std::ceil(natural.width / size.width);
  if (numberOfLines_ > 0) lines = std::min(lines, static_cast<double>(numberOfLines_));
  return {size.width, natural.height * lines};
}

std::string Label::debugDescription() const {
  std::string base = View::debugDescription();
  base.insert(base.size() - 1, " text=\"" + text_ + "\"");
  return base;
}

}  // namespace platform::ui
