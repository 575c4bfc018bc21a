#include "platform/ui/TextView.h"

namespace platform::ui {

void TextView::setText(std::string text) {
  text_ = std::move(text);
  attributedText_.reset();
  selectedRange_ = {utf16UnitCount(text_), 0};
  textGeometryChanged();
}

void TextView::setEditable(bool editable) {
  editable_ = editable;
  if (!editable && isFirstResponder()) resignFirstResponder();
}

void TextView::setSelectedRange(TextRange range) {
  TextRange clamped = clampedRange(text_, range);
  if (clamped == selectedRange_) return;
  selectedRange_ = clamped;
  if (auto d = delegate()) d->textViewDidChangeSelection(*this);
}

bool TextView::canResignFirstResponder() const {
  auto d = delegate();
  return !d || d->textViewShouldEndEditing(const_cast<TextView&>(*this));
}

bool TextView::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  if (!canBecomeFirstResponder() || !window()) return false;
  auto keep = shared_from_this();
  if (auto d = delegate(); d && !d->textViewShouldBeginEditing(*this)) return false;
  if (!ScrollView::becomeFirstResponder()) return false;
  editing_ = true;
  if (auto d = delegate()) d->textViewDidBeginEditing(*this);
  return true;
}

bool TextView::resignFirstResponder() {
  if (!isFirstResponder()) return true;
  auto keep = shared_from_this();
  if (!ScrollView::resignFirstResponder()) return false;
  editing_ = false;
  if (auto d = delegate()) d->textViewDidEndEditing(*this);
  return true;
}

bool TextView::replaceText(TextRange range, const std::string& replacement) {
  auto keep = shared_from_this();
  TextRange r = clampedRange(text_, range);
  if (auto d = delegate(); d && !d->shouldChangeText(*this, r, replacement)) return false;
  r = clampedRange(text_, r);
  text_ = replacingCharacters(text_, r, replacement);
  replaceAttributedCharacters(r, replacement);
  textGeometryChanged();
  selectedRange_ = {r.location + utf16UnitCount(replacement), 0};
  if (auto d = delegate()) d->textViewDidChange(*this);
  return true;
}

void TextView::insertText(const std::string& text) { replaceText(selectedRange_, text); }

void TextView::deleteBackward() {
  TextRange range = selectedRange_.length > 0 ? selectedRange_ : characterRangeBefore(text_, selectedRange_.location);
  if (range.length == 0) return;
  replaceText(range, "");
}

void TextView::touchesEnded(const std::vector<Touch>& touches) {
  if (editable_ && !isFirstResponder()) {
    becomeFirstResponder();
    return;
  }
  ScrollView::touchesEnded(touches);
}

}  // namespace platform::ui
