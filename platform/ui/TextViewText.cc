// A text view's attributed text and its measuring with the text engine.
#include <algorithm>
#include <cmath>

#include "platform/ui/TextView.h"

namespace platform::ui {

AttributedString TextView::attributedText() const {
  if (attributedText_) return *attributedText_;
  return AttributedString(text_, TextAttributes(textColor_, font_));
}

void TextView::setAttributedText(const AttributedString& text) {
  text_ = text.string();
  attributedText_ = text;
  selectedRange_ = {utf16UnitCount(text_), 0};
  textGeometryChanged();
}

void TextView::setFont(Font font) {
  font_ = std::move(font);
  textGeometryChanged();
}

void TextView::replaceAttributedCharacters(TextRange range, const std::string& replacement) {
  if (!attributedText_) return;
  // Typed text continues the character before it (the first one at the start).
  TextAttributes typing;
  if (!attributedText_->empty()) {
    typing = attributedText_->attributes(range.location > 0 ? std::min(range.location, attributedText_->length()) - 1
                                                            : 0);
  }
  MutableAttributedString edited(*attributedText_);
  edited.replaceCharacters(range, AttributedString(replacement, typing));
  attributedText_ = edited;
  // Both strings were edited at the same UTF-16 range; should they ever
  // disagree, the plain text is what the user sees and typed.
  if (attributedText_->string() != text_) attributedText_ = AttributedString(text_, typing);
}

void TextView::textGeometryChanged() {
  invalidateIntrinsicContentSize();
  setNeedsLayout();
}

AttributedString TextView::measuredText() const { return attributedText_ ? *attributedText_ : AttributedString(text_); }

text::TextContainer TextView::container(double width) const {
  text::TextContainer c;
  c.size = {width > 0 && std::isfinite(width) ? width : 0, 0};
  c.defaultFont = font_;
  c.defaultParagraphStyle.alignment = alignment_;
  c.defaultParagraphStyle.lineBreakMode = LineBreakMode::WordWrap;
  return c;
}

text::TextLayout TextView::textLayout() const {
  const EdgeInsets inset = textContainerInset_;
  // A view too narrow for its insets still wraps (at a width of one point)
  // rather than not at all.
  const double width = bounds().width() - inset.left - inset.right - 2 * lineFragmentPadding;
  return text::layoutText(measuredText(), container(std::max(1.0, width)));
}

Size TextView::sizeThatFits(Size size) const {
  const EdgeInsets inset = textContainerInset_;
  const double chrome = inset.left + inset.right + 2 * lineFragmentPadding;
  const bool wraps = size.width > 0 && std::isfinite(size.width);
  const double textWidth = wraps ? std::max(1.0, size.width - chrome) : 0;
  const Size used = text::layoutText(measuredText(), container(textWidth)).size();
  const double height = std::ceil(used.height + inset.top + inset.bottom);
  return {wraps ? size.width : std::ceil(used.width + chrome), height};
}

Size TextView::intrinsicContentSize() const {
  if (isScrollEnabled()) return {-1, -1};
  const double width = bounds().width();
  return width > 0 ? Size{-1, sizeThatFits({width, 0}).height} : sizeThatFits({0, 0});
}

void TextView::layoutSubviews() {
  ScrollView::layoutSubviews();
  const double width = bounds().width();
  if (width > 0) setContentSize({width, sizeThatFits({width, 0}).height});
}

}  // namespace platform::ui
