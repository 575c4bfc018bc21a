#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

// A number value as log parameters and metadata carry it. Integers keep their
// signedness; comparison is by numeric value, so 1 equals 1.0.
class EUKNumber {
 public:
  using Value = std::variant<bool, int64_t, uint64_t, double>;

  EUKNumber() : value_(int64_t{0}) {}
  EUKNumber(bool v) : value_(v) {}
  template <std::integral T>
    requires(!std::same_as<T, bool>)
  EUKNumber(T v) {
    if constexpr (std::is_signed_v<T>) {
      value_ = static_cast<int64_t>(v);
    } else {
      value_ = static_cast<uint64_t>(v);
    }
  }
  EUKNumber(double v) : value_(v) {}
  EUKNumber(float v) : value_(static_cast<double>(v)) {}

  const Value& value() const { return value_; }
  double doubleValue() const;
  int64_t int64Value() const;
  uint64_t uint64Value() const;

  // Integers in decimal, booleans as "1"/"0", doubles in their shortest exact form.
  std::string description() const;
  size_t hash() const;
  bool operator==(const EUKNumber& other) const;

 private:
  Value value_;
};
