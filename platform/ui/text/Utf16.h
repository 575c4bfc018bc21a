#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ui::text {

// |text| with every malformed UTF-8 sequence (bad bytes, overlong forms,
// encoded surrogates, truncated tails) replaced by U+FFFD. Sets |changed|
// when anything was replaced.
std::string sanitizedUtf8(std::string_view text, bool* changed = nullptr);

// Offsets between the UTF-8 bytes and UTF-16 units of a valid UTF-8 text.
class Utf16Offsets {
 public:
  explicit Utf16Offsets(std::string_view utf8);

  size_t length() const { return unitToByte_.size() - 1; }  // in UTF-16 units
  // Byte offset of the code point that unit |unit| belongs to (the end of
  // the text for |unit| == length()).
  size_t byteAt(size_t unit) const { return unitToByte_[unit]; }
  // UTF-16 offset of the code point that byte |byte| belongs to.
  size_t unitAt(size_t byte) const { return byteToUnit_[byte]; }
  // Whether |unit| is the second half of a surrogate pair.
  bool isTrailingSurrogate(size_t unit) const {
    return unit > 0 && unit < length() && unitToByte_[unit] == unitToByte_[unit - 1];
  }

 private:
  std::vector<size_t> unitToByte_;
  std::vector<size_t> byteToUnit_;
};

size_t utf16Length(std::string_view utf8);

}  // namespace platform::ui::text
