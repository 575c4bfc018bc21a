#pragma once

#include <cstddef>
#include <string>

// Marks a format assembled only from compile-time text, so that it may be
// uploaded. It behaves as the wrapped string everywhere else.
class EUKLogConstantString {
 public:
  explicit EUKLogConstantString(std::string s) : string_(std::move(s)) {}

  const std::string& string() const { return string_; }
  size_t length() const { return string_.size(); }
  char characterAtIndex(size_t index) const { return string_.at(index); }
  // Copies up to |length| characters from |location|; a range past the end
  // copies only what is there. Returns how many were copied.
  size_t getCharacters(char* buffer, size_t location, size_t length) const {
    if (location >= string_.size()) return 0;
    return string_.copy(buffer, length, location);
  }
  operator const std::string&() const { return string_; }
  bool operator==(const EUKLogConstantString& other) const = default;

 private:
  std::string string_;
};
