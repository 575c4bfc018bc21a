#pragma once

// Fills the printf-style placeholders of table texts: %@ (a text, in turn),
// %n$@ (a text by position), %n$d / %d (an integer), %.0f (a number without
// decimals) and %%. Table texts never reach the C library's printf: a
// translation could carry any conversion. A placeholder without a fitting
// argument stays as written and is logged once per text.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace i18n {

using FormatArgument = std::variant<std::string, int64_t, double>;

std::string stringWithFormat(std::string_view format, const std::vector<FormatArgument>& arguments);

// Convenience: any mix of texts and numbers.
template <typename... Args>
std::string stringWithFormat(std::string_view format, const Args&... args) {
  std::vector<FormatArgument> arguments;
  arguments.reserve(sizeof...(Args));
  auto add = [&arguments](const auto& value) {
    using T = std::decay_t<decltype(value)>;
    if constexpr (std::is_floating_point_v<T>) {
      arguments.emplace_back(static_cast<double>(value));
    } else if constexpr (std::is_integral_v<T>) {
      arguments.emplace_back(static_cast<int64_t>(value));
    } else {
      arguments.emplace_back(std::string(value));
    }
  };
  (add(args), ...);
  return stringWithFormat(format, arguments);
}

}  // namespace i18n
