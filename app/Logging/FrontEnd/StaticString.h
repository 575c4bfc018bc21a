#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Text fixed at compile time. Only string literals (or other constants of
// static storage) convert to it, so a format assembled from these pieces is
// always a compile-time constant and may be uploaded.
class StaticString {
 public:
  // The empty string.
  constexpr StaticString() : data_(""), size_(0) {}
  template <size_t N>
  consteval StaticString(const char (&literal)[N]) : data_(literal), size_(N - 1) {}

  const char* data() const { return data_; }
  size_t size() const { return size_; }
  std::string_view view() const { return {data_, size_}; }
  std::string str() const { return std::string(data_, size_); }
  bool operator==(const StaticString& other) const { return view() == other.view(); }

 private:
  const char* data_;
  size_t size_;
};
