#include "platform/ui/text/AttributedString.h"

#include <algorithm>

#include "platform/ui/Diagnostics.h"
#include "platform/ui/text/Utf16.h"

namespace platform::ui {
namespace {

std::string validText(std::string_view text) {
  bool changed = false;
  std::string valid = text::sanitizedUtf8(text, &changed);
  if (changed) warn("AttributedString: malformed UTF-8 replaced with U+FFFD");
  return valid;
}

}  // namespace

AttributedString::AttributedString(std::string_view text, const TextAttributes& attributes)
    : text_(validText(text)), length_(text::utf16Length(text_)) {
  if (length_ > 0) runs_.push_back({length_, attributes});
}

TextRange AttributedString::checkedRange(TextRange range, const char* operation) const {
  TextRange r = range;
  if (r.location > length_) r = {length_, 0};
  if (r.length > length_ - r.location) r.length = length_ - r.location;
  if (!(r == range)) {
    warn(std::string("AttributedString ") + operation + ": range " + range.toString() + " out of bounds (length " +
         std::to_string(length_) + "); clamped to " + r.toString());
  }
  text::Utf16Offsets offsets(text_);
  size_t start = r.location, end = r.end();
  if (offsets.isTrailingSurrogate(start)) --start;
  // An insertion point inside a pair moves before it rather than swallowing it.
  if (r.length == 0) end = start;
  if (offsets.isTrailingSurrogate(end)) ++end;
  return {start, end - start};
}

TextAttributes AttributedString::attributes(size_t index, TextRange* effectiveRange) const {
  if (index >= length_) {
    warn("AttributedString attributes: index " + std::to_string(index) + " out of bounds (length " +
         std::to_string(length_) + ")");
    if (effectiveRange) *effectiveRange = {length_, 0};
    if (runs_.empty()) return {};
    if (effectiveRange) *effectiveRange = {length_ - runs_.back().length, runs_.back().length};
    return runs_.back().attributes;
  }
  size_t start = 0;
  for (const Run& run : runs_) {
    if (index < start + run.length) {
      if (effectiveRange) *effectiveRange = {start, run.length};
      return run.attributes;
    }
    start += run.length;
  }
  return {};
}

void AttributedString::enumerateAttributes(
    TextRange range, const std::function<void(const TextAttributes& attributes, TextRange range)>& fn) const {
  TextRange r = checkedRange(range, "enumerateAttributes");
  size_t start = 0;
  for (const Run& run : runs_) {
    size_t from = std::max(start, r.location);
    size_t to = std::min(start + run.length, r.end());
    if (from < to) fn(run.attributes, {from, to - from});
    start += run.length;
    if (start >= r.end()) break;
  }
}

std::string AttributedString::substring(TextRange range) const {
  TextRange r = checkedRange(range, "substring");
  text::Utf16Offsets offsets(text_);
  return text_.substr(offsets.byteAt(r.location), offsets.byteAt(r.end()) - offsets.byteAt(r.location));
}

AttributedString AttributedString::attributedSubstring(TextRange range) const {
  TextRange r = checkedRange(range, "attributedSubstring");
  AttributedString out;
  text::Utf16Offsets offsets(text_);
  out.text_ = text_.substr(offsets.byteAt(r.location), offsets.byteAt(r.end()) - offsets.byteAt(r.location));
  out.length_ = r.length;
  enumerateAttributes(r, [&](const TextAttributes& a, TextRange run) { out.runs_.push_back({run.length, a}); });
  return out;
}

size_t AttributedString::splitAt(size_t unit) {
  size_t start = 0;
  for (size_t i = 0; i < runs_.size(); ++i) {
    if (unit == start) return i;
    if (unit < start + runs_[i].length) {
      Run tail{start + runs_[i].length - unit, runs_[i].attributes};
      runs_[i].length = unit - start;
      runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
      return i + 1;
    }
    start += runs_[i].length;
  }
  return runs_.size();
}

void AttributedString::coalesce() {
  std::vector<Run> merged;
  for (Run& run : runs_) {
    if (run.length == 0) continue;
    if (!merged.empty() && merged.back().attributes == run.attributes) {
      merged.back().length += run.length;
    } else {
      merged.push_back(std::move(run));
    }
  }
  runs_ = std::move(merged);
}

void AttributedString::replace(TextRange r, std::string_view text, std::vector<Run> runs) {
  text::Utf16Offsets offsets(text_);
  size_t from = offsets.byteAt(r.location);
  size_t to = offsets.byteAt(r.end());
  size_t first = splitAt(r.location);
  size_t last = splitAt(r.end());
  runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(first), runs_.begin() + static_cast<std::ptrdiff_t>(last));
  runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(first), runs.begin(), runs.end());
  text_.replace(from, to - from, text);
  length_ = text::utf16Length(text_);
  coalesce();
}

void MutableAttributedString::setAttributes(const TextAttributes& attributes, TextRange range) {
  TextRange r = checkedRange(range, "setAttributes");
  size_t first = splitAt(r.location);
  size_t last = splitAt(r.end());
  for (size_t i = first; i < last; ++i) runs_[i].attributes = attributes;
  coalesce();
}

void MutableAttributedString::addAttributes(const TextAttributes& attributes, TextRange range) {
  TextRange r = checkedRange(range, "addAttributes");
  size_t first = splitAt(r.location);
  size_t last = splitAt(r.end());
  for (size_t i = first; i < last; ++i) runs_[i].attributes = runs_[i].attributes.overriddenBy(attributes);
  coalesce();
}

void MutableAttributedString::removeAttribute(AttributeKey key, TextRange range) {
  TextRange r = checkedRange(range, "removeAttribute");
  size_t first = splitAt(r.location);
  size_t last = splitAt(r.end());
  for (size_t i = first; i < last; ++i) runs_[i].attributes.remove(key);
  coalesce();
}

void MutableAttributedString::replaceCharacters(TextRange range, std::string_view text) {
  TextRange r = checkedRange(range, "replaceCharacters");
  TextAttributes inherited;
  if (r.length > 0) {
    inherited = attributes(r.location);
  } else if (r.location > 0) {
    inherited = attributes(r.location - 1);
  } else if (length_ > 0) {
    inherited = attributes(0);
  }
  replaceCharacters(r, AttributedString(text, inherited));
}

void MutableAttributedString::replaceCharacters(TextRange range, const AttributedString& text) {
  TextRange r = checkedRange(range, "replaceCharacters");
  replace(r, text.text_, text.runs_);
}

void MutableAttributedString::insert(const AttributedString& text, size_t index) {
  replaceCharacters(TextRange{index, 0}, text);
}

void MutableAttributedString::append(const AttributedString& text) { replace({length_, 0}, text.text_, text.runs_); }

void MutableAttributedString::deleteCharacters(TextRange range) {
  TextRange r = checkedRange(range, "deleteCharacters");
  replace(r, {}, {});
}

}  // namespace platform::ui
