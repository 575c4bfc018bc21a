#pragma once

#include <cstddef>
#include <string>

namespace platform::ui {

// A range of a text in UTF-16 code units (an emoji outside the basic plane
// counts 2), as ranges are counted wherever text crosses the platform.
struct TextRange {
  size_t location = 0;
  size_t length = 0;

  size_t end() const { return location + length; }
  bool contains(size_t index) const { return index >= location && index < end(); }
  bool operator==(const TextRange&) const = default;
  std::string toString() const { return "{" + std::to_string(location) + ", " + std::to_string(length) + "}"; }
};

}  // namespace platform::ui
