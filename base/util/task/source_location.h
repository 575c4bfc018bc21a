#pragma once

#include <cstdint>
#include <string_view>

namespace util {

// A call site: the line and a file name with static lifetime (a compile-time
// path). Capture the caller's site with a defaulted argument:
//   void f(SourceLocation loc = SourceLocation::current());
class SourceLocation {
 public:
  static constexpr SourceLocation current(int32_t line = __builtin_LINE(), const char* file = __builtin_FILE()) {
    return SourceLocation(line, file);
  }
  // A site that is never recorded: statuses skip locations with no file name.
  static constexpr SourceLocation DoNotRecord() { return SourceLocation(0, ""); }

  constexpr SourceLocation(int32_t line, const char* file) : line_(line), file_(file ? file : "") {}

  constexpr int32_t line() const { return line_; }
  constexpr const char* file_name() const { return file_; }
  constexpr bool recordable() const { return file_[0] != '\0'; }

  friend constexpr bool operator==(const SourceLocation& a, const SourceLocation& b) {
    return a.line_ == b.line_ && std::string_view(a.file_) == std::string_view(b.file_);
  }

 private:
  int32_t line_;
  const char* file_;
};

}  // namespace util
