#include "platform/ui/TextField.h"

#include <algorithm>

namespace platform::ui {
namespace {

// Horizontal padding the border styles keep between their edge and the text.
double textFieldBorderPadding(TextBorderStyle style) { return style == TextBorderStyle::None ? 0 : 7; }

constexpr double kClearButtonSide = 19;
constexpr double kClearButtonMargin = 5;

}  // namespace

void TextField::setText(std::string text) {
  text_ = std::move(text);
  selectedRange_ = {utf16UnitCount(text_), 0};
}

AttributedString TextField::attributedText() const {
  if (attributedText_ && attributedText_->string() == text_) return *attributedText_;
  return AttributedString(text_);
}

void TextField::setAttributedText(const AttributedString& text) {
  setText(text.string());
  attributedText_ = text;
}

void TextField::setLeftView(View::Ptr view) {
  if (leftView_) leftView_->removeFromSuperview();
  leftView_ = std::move(view);
  if (leftView_) addSubview(leftView_);
}

void TextField::setRightView(View::Ptr view) {
  if (rightView_) rightView_->removeFromSuperview();
  rightView_ = std::move(view);
  if (rightView_) addSubview(rightView_);
}

void TextField::setSelectedRange(TextRange range) { selectedRange_ = clampedRange(text_, range); }

bool TextField::viewShows(const View::Ptr& view, TextFieldViewMode mode) const {
  if (!view) return false;
  switch (mode) {
    case TextFieldViewMode::Never: return false;
    case TextFieldViewMode::WhileEditing: return editing_;
    case TextFieldViewMode::UnlessEditing: return !editing_;
    case TextFieldViewMode::Always: return true;
  }
  return false;
}

bool TextField::isClearButtonShown() const {
  if (text_.empty()) return false;
  switch (clearButtonMode_) {
    case TextFieldViewMode::Never: return false;
    case TextFieldViewMode::WhileEditing: return editing_;
    case TextFieldViewMode::UnlessEditing: return !editing_;
    case TextFieldViewMode::Always: return true;
  }
  return false;
}

Rect TextField::leftViewRect(Rect b) const {
  if (!leftView_) return Rect::zero();
  Size s = leftView_->frame().size;
  return Rect::make(b.minX(), b.midY() - s.height / 2, s.width, s.height);
}

Rect TextField::rightViewRect(Rect b) const {
  if (!rightView_) return Rect::zero();
  Size s = rightView_->frame().size;
  return Rect::make(b.maxX() - s.width, b.midY() - s.height / 2, s.width, s.height);
}

Rect TextField::clearButtonRect(Rect b) const {
  double right = b.maxX() - kClearButtonMargin;
  if (viewShows(rightView_, rightViewMode_)) right -= rightViewRect(b).width();
  return Rect::make(right - kClearButtonSide, b.midY() - kClearButtonSide / 2, kClearButtonSide, kClearButtonSide);
}

Rect TextField::textRect(Rect b) const {
  double pad = textFieldBorderPadding(borderStyle_);
  double left = b.minX() + pad;
  double right = b.maxX() - pad;
  if (viewShows(leftView_, leftViewMode_)) left = std::max(left, leftViewRect(b).maxX());
  if (viewShows(rightView_, rightViewMode_)) right = std::min(right, rightViewRect(b).minX());
  if (isClearButtonShown()) right = std::min(right, clearButtonRect(b).minX());
  return Rect::make(left, b.minY(), std::max(0.0, right - left), b.height());
}

bool TextField::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  if (!canBecomeFirstResponder() || !window()) return false;
  auto keep = shared_from_this();
  if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this)) return false;
  if (!Control::becomeFirstResponder()) return false;
  editing_ = true;
  if (clearsOnBeginEditing_) text_.clear();
  selectedRange_ = {utf16UnitCount(text_), 0};
  sendActions(ControlEvents::EditingDidBegin);
  if (auto d = delegate()) d->textFieldDidBeginEditing(*this);
  return true;
}

bool TextField::resignFirstResponder() {
  if (!isFirstResponder()) return true;
  auto keep = shared_from_this();
  if (!Control::resignFirstResponder()) return false;
  editing_ = false;
  sendActions(ControlEvents::EditingDidEnd);
  if (auto d = delegate()) d->textFieldDidEndEditing(*this);
  return true;
}

bool TextField::canResignFirstResponder() const {
  auto d = delegate();
  return !d || d->textFieldShouldEndEditing(const_cast<TextField&>(*this));
}

bool TextField::replaceCharacters(TextRange range, const std::string& replacement) {
  auto keep = shared_from_this();
  TextRange r = clampedRange(text_, range);
  if (auto d = delegate(); d && !d->shouldChangeCharacters(*this, r, replacement)) return false;
  // The delegate may have changed the text; cut the range to it again.
  r = clampedRange(text_, r);
  text_ = replacingCharacters(text_, r, replacement);
  selectedRange_ = {r.location + utf16UnitCount(replacement), 0};
  sendActions(ControlEvents::EditingChanged);
  return true;
}

void TextField::insertText(const std::string& text) {
  if (text == "\n") return returnPressed();
  replaceCharacters(selectedRange_, text);
}

void TextField::deleteBackward() {
  TextRange range = selectedRange_.length > 0 ? selectedRange_ : characterRangeBefore(text_, selectedRange_.location);
  if (range.length == 0) return;
  replaceCharacters(range, "");
}

void TextField::returnPressed() {
  auto keep = shared_from_this();
  if (auto d = delegate(); d && !d->textFieldShouldReturn(*this)) return;
  if (!(allControlEvents() & ControlEvents::EditingDidEndOnExit)) return;
  sendActions(ControlEvents::EditingDidEndOnExit);
  resignFirstResponder();
}

void TextField::clearButtonTapped() {
  auto keep = shared_from_this();
  if (auto d = delegate(); d && !d->textFieldShouldClear(*this)) return;
  text_.clear();
  selectedRange_ = {0, 0};
  sendActions(ControlEvents::EditingChanged);
}

void TextField::endTracking(const Touch& touch, bool inside) {
  if (!inside) return;
  Point p = touch.locationIn(*this);
  if (isClearButtonShown() && clearButtonRect(bounds()).contains(p)) return clearButtonTapped();
  if (!isFirstResponder()) becomeFirstResponder();
}

Size TextField::intrinsicContentSize() const {
  Label measure(text_.empty() ? placeholder_.value_or("") : text_);
  measure.setFont(font_);
  Size s = measure.intrinsicContentSize();
  return {s.width + 2 * textFieldBorderPadding(borderStyle_), s.height};
}

std::string TextField::debugDescription() const {
  std::string base = Control::debugDescription();
  std::string shown = traits_.secureTextEntry ? std::string(text_.empty() ? 0 : 1, '*') : text_;
  base.insert(base.size() - 1, " text=\"" + shown + "\"");
  return base;
}

}  // namespace platform::ui
