#include "qem/Services/BuildConfiguration/QEMAppVersionInteger.h"

#include <array>
#include <cctype>

namespace {

int64_t powerOfTen(int exponent) {
  int64_t value = 1;
  for (int i = 0; i < exponent; ++i) value *= 10;
  return value;
}

// The leading digits of |part|, capped at |cap| (no overflow on long runs).
int64_t leadingNumber(std::string_view part, int64_t cap) {
  int64_t value = 0;
  for (char c : part) {
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    value = value * 10 + (c - '0');
    if (value >= cap) return cap;
  }
  return value;
}

}  // namespace

int64_t QEMAppVersionAsInteger(std::string_view version, int majorWidth, int minorWidth, int patchWidth) {
  if (majorWidth <= 0 || minorWidth <= 0 || patchWidth <= 0) return 0;
  if (majorWidth + minorWidth + patchWidth > 18) return 0;
  const std::array<int, 3> widths = {majorWidth, minorWidth, patchWidth};
  std::array<int64_t, 3> parts = {0, 0, 0};
  for (size_t i = 0; i < parts.size() && !version.empty(); ++i) {
    const size_t dot = version.find('.');
    parts[i] = leadingNumber(version.substr(0, dot), powerOfTen(widths[i]) - 1);
    version = dot == std::string_view::npos ? std::string_view() : version.substr(dot + 1);
  }
  return parts[0] * powerOfTen(minorWidth + patchWidth) + parts[1] * powerOfTen(patchWidth) + parts[2];
}

int64_t QEMHostAppVersionAsInteger(std::string_view version) { return QEMAppVersionAsInteger(version, 4, 4, 10); }
