// Small value types of the logging core: levels, numbers, object helpers.
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

#include "app/Logging/EUKLogLevel.h"
#include "app/Logging/EUKLogObject.h"
#include "app/Logging/EUKNumber.h"

const char* EUKLogLevelDescription(uint64_t level) {
  switch (level) {
    case EUKLogLevelDebug:
      return "DEBUG";
    case EUKLogLevelInfo:
      return "INFO";
    case EUKLogLevelError:
      return "ERROR";
    case EUKLogLevelFault:
      return "FAULT";
    default:
      return "UNKNOWN";
  }
}

bool EUKLogObjectsEqual(const EUKLogObject* a, const EUKLogObject* b) {
  if (a == b) return true;
  if (!a || !b) return false;
  return a->isEqual(*b);
}

namespace {

bool isPlainWord(const std::string& s) {
  if (s.empty()) return false;
  for (unsigned char c : s) {
    if (!(std::isalnum(c) || c == '_' || c == '.' || c == '$')) return false;
  }
  return true;
}

}  // namespace

std::string EUKDescribeStringArray(const std::vector<std::string>& items) {
  std::string out = "(";
  for (size_t i = 0; i < items.size(); ++i) {
    out += i == 0 ? "\n    " : ",\n    ";
    if (isPlainWord(items[i])) {
      out += items[i];
    } else {
      out += '"';
      for (char c : items[i]) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
      }
      out += '"';
    }
  }
  out += "\n)";
  return out;
}

double EUKNumber::doubleValue() const {
  return std::visit([](auto v) { return static_cast<double>(v); }, value_);
}

int64_t EUKNumber::int64Value() const {
  if (const double* d = std::get_if<double>(&value_)) {
    if (std::isnan(*d)) return 0;
    if (*d >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    if (*d <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(*d);
  }
  return std::visit([](auto v) { return static_cast<int64_t>(v); }, value_);
}

uint64_t EUKNumber::uint64Value() const {
  if (const double* d = std::get_if<double>(&value_)) {
    if (std::isnan(*d) || *d <= 0) return 0;
    if (*d >= 1.8446744073709552e19) return std::numeric_limits<uint64_t>::max();
    return static_cast<uint64_t>(*d);
  }
  return std::visit([](auto v) { return static_cast<uint64_t>(v); }, value_);
}

std::string EUKNumber::description() const {
  if (const bool* b = std::get_if<bool>(&value_)) return *b ? "1" : "0";
  if (const int64_t* i = std::get_if<int64_t>(&value_)) return std::to_string(*i);
  if (const uint64_t* u = std::get_if<uint64_t>(&value_)) return std::to_string(*u);
  double d = std::get<double>(value_);
  if (std::isnan(d)) return "nan";
  if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof(buffer), d);
  return std::string(buffer, result.ptr);
}

namespace {

// Integers that a double holds exactly compare and hash as that integer.
struct Canonical {
  enum { Negative, NonNegative, Fractional } kind;
  int64_t i = 0;
  uint64_t u = 0;
  double d = 0;
};

Canonical canonical(const EUKNumber::Value& v) {
  Canonical c{Canonical::Fractional};
  if (const bool* b = std::get_if<bool>(&v)) {
    c.kind = Canonical::NonNegative;
    c.u = *b ? 1 : 0;
  } else if (const int64_t* i = std::get_if<int64_t>(&v)) {
    if (*i < 0) {
      c.kind = Canonical::Negative;
      c.i = *i;
    } else {
      c.kind = Canonical::NonNegative;
      c.u = static_cast<uint64_t>(*i);
    }
  } else if (const uint64_t* u = std::get_if<uint64_t>(&v)) {
    c.kind = Canonical::NonNegative;
    c.u = *u;
  } else {
    double d = std::get<double>(v);
    c.d = d;
    if (d == std::floor(d) && d >= -9.2233720368547758e18 && d < 0) {
      c.kind = Canonical::Negative;
      c.i = static_cast<int64_t>(d);
    } else if (d == std::floor(d) && d >= 0 && d < 1.8446744073709552e19) {
      c.kind = Canonical::NonNegative;
      c.u = static_cast<uint64_t>(d);
    }
  }
  return c;
}

}  // namespace

bool EUKNumber::operator==(const EUKNumber& other) const {
  Canonical a = canonical(value_);
  Canonical b = canonical(other.value_);
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case Canonical::Negative:
      return a.i == b.i;
    case Canonical::NonNegative:
      return a.u == b.u;
    case Canonical::Fractional:
      return a.d == b.d;
  }
  return false;
}

size_t EUKNumber::hash() const {
  Canonical c = canonical(value_);
  switch (c.kind) {
    case Canonical::Negative:
      return std::hash<int64_t>()(c.i);
    case Canonical::NonNegative:
      return std::hash<uint64_t>()(c.u);
    case Canonical::Fractional:
      return std::hash<double>()(c.d);
  }
  return 0;
}
