#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/text/TextAttributes.h"
#include "platform/ui/text/TextRange.h"

namespace platform::ui {

// Options of boundingRect, with the platform's raw values.
enum StringDrawingOptions : unsigned {
  // Lay the text out in lines wrapped at the given width; without it the
  // text is measured as a single line.
  UsesLineFragmentOrigin = 1u << 0,
  UsesFontLeading = 1u << 1,  // accepted; line heights already include the leading
  // Only the lines that fit the given height (the first always does).
  TruncatesLastVisibleLine = 1u << 5,
};

// A text with attributes over runs of it. The text is UTF-8; indices and
// ranges count UTF-16 units. A range reaching past the end is clamped (and
// logged); a range that splits a surrogate pair is widened to the whole
// character. Malformed UTF-8 is replaced with U+FFFD (and logged).
class AttributedString {
 public:
  AttributedString() = default;
  explicit AttributedString(std::string_view text, const TextAttributes& attributes = {});

  const std::string& string() const { return text_; }
  size_t length() const { return length_; }  // UTF-16 units
  bool empty() const { return length_ == 0; }

  // The attributes at |index| and, when asked, the whole run of equal
  // attributes around it.
  TextAttributes attributes(size_t index, TextRange* effectiveRange = nullptr) const;
  // Calls |fn| for each run of equal attributes within |range|, clipped to it.
  void enumerateAttributes(TextRange range,
                           const std::function<void(const TextAttributes& attributes, TextRange range)>& fn) const;
  AttributedString attributedSubstring(TextRange range) const;
  std::string substring(TextRange range) const;
  TextRange fullRange() const { return {0, length_}; }

  // Measuring, with the active measurer (see text/TextLayout.h). Characters
  // without a font are measured in the 12-point system font.
  Rect boundingRect(Size size, unsigned options) const;
  // The size of the text wrapped at |width| (0: unwrapped), rounded up to
  // whole points.
  Size sizeWithConstrainedWidth(double width) const;
  size_t numberOfLines(double width) const;

  bool operator==(const AttributedString&) const = default;

 protected:
  friend class MutableAttributedString;  // reads the runs of the texts it takes in
  struct Run {
    size_t length = 0;  // UTF-16 units
    TextAttributes attributes;
    bool operator==(const Run&) const = default;
  };

  // |range| clamped to the text and widened to whole characters; logs
  // |operation| when it had to be clamped.
  TextRange checkedRange(TextRange range, const char* operation) const;
  // Splits the run containing |unit| so that a run starts there; returns the
  // index of that run (runs_.size() at the end of the text).
  size_t splitAt(size_t unit);
  void coalesce();
  void replace(TextRange range, std::string_view text, std::vector<Run> runs);

  std::string text_;
  size_t length_ = 0;
  std::vector<Run> runs_;
};

class MutableAttributedString : public AttributedString {
 public:
  using AttributedString::AttributedString;
  explicit MutableAttributedString(const AttributedString& other) : AttributedString(other) {}

  // Replaces all attributes in |range| with |attributes|.
  void setAttributes(const TextAttributes& attributes, TextRange range);
  // Lays the set fields of |attributes| over those in |range|.
  void addAttributes(const TextAttributes& attributes, TextRange range);
  void removeAttribute(AttributeKey key, TextRange range);

  // The new characters take the attributes of the first replaced character
  // (or of the one before an insertion point).
  void replaceCharacters(TextRange range, std::string_view text);
  void replaceCharacters(TextRange range, const AttributedString& text);
  void insert(const AttributedString& text, size_t index);
  void append(const AttributedString& text);
  void deleteCharacters(TextRange range);
  void setAttributedString(const AttributedString& text) { AttributedString::operator=(text); }
};

}  // namespace platform::ui
