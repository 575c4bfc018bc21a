#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Diagnostics.h"

namespace platform::ui {
namespace {

Size roundedUp(Size s) { return {std::ceil(s.width), std::ceil(s.height)}; }

// |text| with the fonts that follow the text size rescaled for |traits|.
AttributedString rescaled(const AttributedString& text, const TraitCollection& traits) {
  MutableAttributedString out(text);
  text.enumerateAttributes(text.fullRange(), [&](const TextAttributes& a, TextRange range) {
    if (!a.font || !a.font->textStyle) return;
    TextAttributes changed;
    changed.font = a.font->rescaledFor(traits);
    out.addAttributes(changed, range);
  });
  return out;
}

}  // namespace

void Label::textGeometryChanged() {
  invalidateIntrinsicContentSize();
  setNeedsLayout();
}

void Label::setText(std::string text) {
  text_ = std::move(text);
  attributedText_.reset();
  textGeometryChanged();
}

void Label::setAttributedText(std::optional<AttributedString> text) {
  attributedText_ = std::move(text);
  text_ = attributedText_ ? attributedText_->string() : std::string();
  textGeometryChanged();
}

void Label::setFont(Font font) {
  font_ = std::move(font);
  textGeometryChanged();
}

void Label::setTextAlignment(TextAlignment a) {
  alignment_ = a;
  setNeedsLayout();
}

void Label::setLineBreakMode(LineBreakMode mode) {
  lineBreakMode_ = mode;
  textGeometryChanged();
}

void Label::setNumberOfLines(int n) {
  numberOfLines_ = std::max(0, n);
  textGeometryChanged();
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts) {
  adjustsFontSizeToFitWidth_ = adjusts;
  setNeedsLayout();
}

void Label::setMinimumScaleFactor(double factor) {
  if (!std::isfinite(factor) || factor < 0 || factor > 1) {
    warn("Label: minimumScaleFactor " + std::to_string(factor) + " is outside 0...1; clamped");
    factor = std::isfinite(factor) ? std::clamp(factor, 0.0, 1.0) : 0;
  }
  minimumScaleFactor_ = factor;
  setNeedsLayout();
}

void Label::setPreferredMaxLayoutWidth(double width) {
  preferredMaxLayoutWidth_ = std::isfinite(width) ? std::max(0.0, width) : 0;
  textGeometryChanged();
}

AttributedString Label::measuredText() const { return attributedText_ ? *attributedText_ : AttributedString(text_); }

text::TextContainer Label::container(Size size) const {
  text::TextContainer c;
  c.size = size;
  c.maximumNumberOfLines = numberOfLines_;
  c.defaultFont = font_;
  c.defaultParagraphStyle.alignment = alignment_;
  c.defaultParagraphStyle.lineBreakMode = lineBreakMode_;
  return c;
}

Size Label::intrinsicContentSize() const {
  if (text_.empty()) return {0, 0};
  double wrapWidth = numberOfLines_ != 1 ? preferredMaxLayoutWidth_ : 0;
  return roundedUp(text::layoutText(measuredText(), container({wrapWidth, 0})).size());
}

Size Label::sizeThatFits(Size size) const {
  if (text_.empty()) return {0, 0};
  if (numberOfLines_ == 1 || !(size.width > 0) || !std::isfinite(size.width)) return intrinsicContentSize();
  return roundedUp(text::layoutText(measuredText(), container({size.width, 0})).size());
}

double Label::actualScaleFactor() const {
  if (!adjustsFontSizeToFitWidth_ || !(minimumScaleFactor_ > 0) || minimumScaleFactor_ >= 1 || text_.empty()) {
    return 1;
  }
  text::TextContainer c = container(bounds().size);
  // A single line shrinks for its width only; a tight frame height must not
  // shrink it.
  if (numberOfLines_ == 1) c.size.height = 0;
  return text::fittingScaleFactor(measuredText(), c, minimumScaleFactor_);
}

text::TextLayout Label::textLayout() const {
  text::TextContainer c = container(bounds().size);
  double factor = actualScaleFactor();
  if (factor == 1) return text::layoutText(measuredText(), c);
  c.defaultFont = font_.withSize(font_.pointSize * factor);
  return text::layoutText(text::scaledText(measuredText(), factor), c);
}

void Label::traitCollectionDidChange(const TraitCollection& previous) {
  View::traitCollectionDidChange(previous);
  if (!adjustsFont_) return;
  const TraitCollection now = traitCollection();
  Font font = font_.rescaledFor(now);
  std::optional<AttributedString> attributed;
  if (attributedText_) attributed = rescaled(*attributedText_, now);
  if (font == font_ && attributed == attributedText_) return;
  font_ = std::move(font);
  attributedText_ = std::move(attributed);
  textGeometryChanged();
}

std::string Label::debugDescription() const {
  std::string base = View::debugDescription();
  base.insert(base.size() - 1, " text=\"" + text_ + "\"");
  return base;
}

}  // namespace platform::ui
