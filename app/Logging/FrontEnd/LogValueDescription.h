#pragma once

// The text that an interpolated log value shows: its logDescription when it
// has one, otherwise its ordinary description.

#include <concepts>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// A value that logs a text of its own instead of its ordinary description.
class CustomLogConvertible {
 public:
  virtual ~CustomLogConvertible() = default;
  virtual std::string logDescription() const = 0;
};

namespace log_frontend_detail {

template <typename T>
concept HasLogDescription = requires(const T& t) {
  { t.logDescription() } -> std::convertible_to<std::string>;
};
template <typename T>
concept HasDescription = requires(const T& t) {
  { t.description() } -> std::convertible_to<std::string>;
};
template <typename T>
concept Streamable = requires(std::ostream& os, const T& t) { os << t; };

template <typename T>
struct IsSharedPtr : std::false_type {};
template <typename T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};

// Shortest text that reads back as the same double, always with a fraction
// or exponent ("1.0", "0.1", "1e+100", "inf", "nan").
std::string describeDouble(double value);

}  // namespace log_frontend_detail

template <typename T>
std::string LogValueDescription(const T& value) {
  using namespace log_frontend_detail;
  using U = std::remove_cvref_t<T>;
  if constexpr (HasLogDescription<U>) {
    return std::string(value.logDescription());
  } else if constexpr (std::is_same_v<U, std::string>) {
    return value;
  } else if constexpr (std::is_same_v<U, std::string_view>) {
    return std::string(value);
  } else if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*>) {
    return value ? std::string(value) : std::string("nil");
  } else if constexpr (std::is_array_v<U> && std::is_same_v<std::remove_cv_t<std::remove_extent_t<U>>, char>) {
    return std::string(value);
  } else if constexpr (std::is_same_v<U, bool>) {
    return value ? "true" : "false";
  } else if constexpr (std::is_same_v<U, char>) {
    return std::string(1, value);
  } else if constexpr (std::is_enum_v<U>) {
    return std::to_string(static_cast<std::underlying_type_t<U>>(value));
  } else if constexpr (std::is_integral_v<U>) {
    return std::to_string(value);
  } else if constexpr (std::is_floating_point_v<U>) {
    return describeDouble(static_cast<double>(value));
  } else if constexpr (std::is_same_v<U, std::nullptr_t>) {
    return "nil";
  } else if constexpr (IsSharedPtr<U>::value) {
    return value ? LogValueDescription(*value) : std::string("nil");
  } else if constexpr (IsOptional<U>::value) {
    return value ? LogValueDescription(*value) : std::string("nil");
  } else if constexpr (IsVector<U>::value) {
    std::string out = "[";
    for (size_t i = 0; i < value.size(); ++i) {
      if (i) out += ", ";
      out += LogValueDescription(value[i]);
    }
    return out + "]";
  } else if constexpr (HasDescription<U>) {
    return std::string(value.description());
  } else if constexpr (Streamable<U>) {
    std::ostringstream os;
    os << value;
    return os.str();
  } else {
    static_assert(sizeof(U) == 0, "a logged value needs logDescription(), description() or operator<<");
  }
}
