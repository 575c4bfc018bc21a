#pragma once

// The printf-style placeholders of table texts: %@, %n$@, %n$d, %d, %.0f and
// the escape %%. Header-only so the table generator shares the one scanner.

#include <cstddef>
#include <string_view>
#include <vector>

namespace platform::bundle {

struct PrintfPlaceholder {
  size_t offset = 0;
  size_t length = 0;
  // 1-based position of "%n$…"; 0 for the sequential forms.
  int position = 0;
  // '@' text, 'd' integer, 'f' number without decimals, '%' the escape,
  // '?' a '%' that starts none of these.
  char kind = '?';
};

inline std::vector<PrintfPlaceholder> scanPrintfPlaceholders(std::string_view text) {
  std::vector<PrintfPlaceholder> found;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    PrintfPlaceholder p;
    p.offset = i;
    const std::string_view rest = text.substr(i + 1);
    if (rest.starts_with('%')) {
      p.kind = '%';
      p.length = 2;
    } else if (rest.starts_with('@') || rest.starts_with('d')) {
      p.kind = rest[0];
      p.length = 2;
    } else if (rest.starts_with(".0f")) {
      p.kind = 'f';
      p.length = 4;
    } else {
      size_t digits = 0;
      int position = 0;
      while (digits < rest.size() && digits < 2 && rest[digits] >= '0' && rest[digits] <= '9') {
        position = position * 10 + (rest[digits] - '0');
        ++digits;
      }
      if (digits > 0 && position > 0 && rest.size() > digits + 1 && rest[digits] == '$' &&
          (rest[digits + 1] == '@' || rest[digits + 1] == 'd')) {
        p.position = position;
        p.kind = rest[digits + 1];
        p.length = digits + 3;
      } else {
        p.length = 1;
      }
    }
    found.push_back(p);
    i += p.length - 1;
  }
  return found;
}

}  // namespace platform::bundle
