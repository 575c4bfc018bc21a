#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "app/Logging/EUKSafeParameter.h"

// Argument-type codes of the log entry, derived from each argument's static
// type. Only code 1 (object) arguments are examined for safe parameters.
enum EUKLogArgumentTypeCode : uint32_t {
  EUKLogArgumentTypeOther = 0,     // C strings, raw pointers, others
  EUKLogArgumentTypeObject = 1,    // objects: strings, shared pointers, values with description()
  EUKLogArgumentTypeInt32 = 2,     // integers up to 32 bits, bool
  EUKLogArgumentTypeLong = 3,      // long, unsigned long, size_t
  EUKLogArgumentTypeLongLong = 4,  // long long, unsigned long long
  EUKLogArgumentTypeDouble = 5,    // float, double
  EUKLogArgumentTypeReserved = 6,  // accepted, never produced
};

// One argument of a log call, erased to what formatting and the safe-parameter
// walk need. Object descriptions are taken when the argument is made.
struct EUKLogArgument {
  enum class Kind { Signed, Unsigned, Floating, Text, Pointer };

  Kind kind = Kind::Pointer;
  uint32_t typeCode = EUKLogArgumentTypeOther;
  int64_t signedValue = 0;
  uint64_t unsignedValue = 0;
  double doubleValue = 0;
  // Text: the string or the object's description ("(null)" for a null one).
  std::string text;
  // The object or pointer address, for "%p".
  const void* pointer = nullptr;
  // Set for classified arguments (code 1 only).
  std::shared_ptr<EUKSafeParameter> safeParameter;
  bool isBool = false;

  static EUKLogArgument makeSigned(int64_t v, uint32_t code);
  static EUKLogArgument makeUnsigned(uint64_t v, uint32_t code);
  static EUKLogArgument makeDouble(double v);
  static EUKLogArgument makeText(std::string text, uint32_t code, const void* address);
  static EUKLogArgument makeCString(const char* s);
  static EUKLogArgument makePointer(const void* p);
};

namespace euk_log_detail {

template <typename T>
concept HasDescription = requires(const T& t) {
  { t.description() } -> std::convertible_to<std::string>;
};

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

template <typename T>
constexpr uint32_t integerCode() {
  using U = std::remove_cv_t<T>;
  if constexpr (std::is_same_v<U, long> || std::is_same_v<U, unsigned long>) {
    return EUKLogArgumentTypeLong;
  } else if constexpr (std::is_same_v<U, long long> || std::is_same_v<U, unsigned long long>) {
    return EUKLogArgumentTypeLongLong;
  } else {
    return EUKLogArgumentTypeInt32;
  }
}

std::shared_ptr<EUKSafeParameter> classify(const std::shared_ptr<EUKSafeParameter>& p);
std::string describeArray(const std::vector<std::string>& items);
// "<TypeName: 0x...>" for objects without a description of their own.
std::string describeOpaque(const char* mangledTypeName, const void* address);

template <typename T>
EUKLogArgument makeArgument(const T& value);

template <typename T>
std::string describe(const T& value) {
  return makeArgument(value).text;
}

template <typename T>
EUKLogArgument makeArgument(const T& value) {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, EUKLogArgument>) {
    return value;
  } else if constexpr (std::is_same_v<U, bool>) {
    EUKLogArgument a = EUKLogArgument::makeSigned(value ? 1 : 0, EUKLogArgumentTypeInt32);
    a.isBool = true;
    return a;
  } else if constexpr (std::is_enum_v<U>) {
    return makeArgument(static_cast<std::underlying_type_t<U>>(value));
  } else if constexpr (std::is_integral_v<U>) {
    if constexpr (std::is_signed_v<U>) {
      return EUKLogArgument::makeSigned(static_cast<int64_t>(value), integerCode<U>());
    } else {
      return EUKLogArgument::makeUnsigned(static_cast<uint64_t>(value), integerCode<U>());
    }
  } else if constexpr (std::is_floating_point_v<U>) {
    return EUKLogArgument::makeDouble(static_cast<double>(value));
  } else if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*>) {
    return EUKLogArgument::makeCString(value);
  } else if constexpr (std::is_array_v<U> && std::is_same_v<std::remove_cv_t<std::remove_extent_t<U>>, char>) {
    return EUKLogArgument::makeCString(value);
  } else if constexpr (std::is_same_v<U, std::string>) {
    return EUKLogArgument::makeText(value, EUKLogArgumentTypeObject, &value);
  } else if constexpr (std::is_same_v<U, std::string_view>) {
    return EUKLogArgument::makeText(std::string(value), EUKLogArgumentTypeObject, value.data());
  } else if constexpr (std::is_same_v<U, std::nullptr_t>) {
    return EUKLogArgument::makePointer(nullptr);
  } else if constexpr (IsSharedPtr<U>::value) {
    using E = typename U::element_type;
    if (!value) {
      return EUKLogArgument::makeText("(null)", EUKLogArgumentTypeObject, nullptr);
    }
    EUKLogArgument a;
    if constexpr (HasDescription<E> || std::is_arithmetic_v<E> || std::is_same_v<std::remove_cv_t<E>, std::string> ||
                  IsVector<std::remove_cv_t<E>>::value) {
      a = EUKLogArgument::makeText(describe(*value), EUKLogArgumentTypeObject, value.get());
    } else {
      a = EUKLogArgument::makeText(describeOpaque(typeid(E).name(), value.get()), EUKLogArgumentTypeObject,
                                   value.get());
    }
    if constexpr (std::is_base_of_v<EUKSafeParameter, E>) {
      a.safeParameter = classify(std::static_pointer_cast<EUKSafeParameter>(std::const_pointer_cast<std::remove_cv_t<E>>(value)));
    }
    return a;
  } else if constexpr (IsOptional<U>::value) {
    if (!value) {
      return EUKLogArgument::makeText("(null)", EUKLogArgumentTypeObject, nullptr);
    }
    return makeArgument(*value);
  } else if constexpr (IsVector<U>::value) {
    std::vector<std::string> items;
    items.reserve(value.size());
    for (const auto& item : value) items.push_back(describe(item));
    return EUKLogArgument::makeText(describeArray(items), EUKLogArgumentTypeObject, &value);
  } else if constexpr (std::is_pointer_v<U>) {
    using E = std::remove_cv_t<std::remove_pointer_t<U>>;
    if constexpr (HasDescription<E>) {
      EUKLogArgument a = EUKLogArgument::makePointer(value);
      a.text = value ? std::string(value->description()) : std::string("(null)");
      return a;
    } else {
      return EUKLogArgument::makePointer(static_cast<const void*>(value));
    }
  } else if constexpr (HasDescription<U>) {
    return EUKLogArgument::makeText(std::string(value.description()), EUKLogArgumentTypeObject, &value);
  } else {
    static_assert(sizeof(U) == 0,
                  "log arguments must be numbers, strings, pointers, shared_ptr/optional/vector of those, "
                  "or objects with description()");
  }
}

}  // namespace euk_log_detail

template <typename T>
EUKLogArgument EUKMakeLogArgument(const T& value) {
  return euk_log_detail::makeArgument(value);
}

// Formats |format| printf-style: "%@" prints any argument's description, and
// %d %i %u %o %x %X %c %s %p %f %F %e %E %g %G %a %A %% take flags, width,
// precision ("*" included), length modifiers and "n$" positions. Mismatched
// arguments are converted, never reinterpreted; a conversion without an
// argument is copied as written.
std::string EUKFormatLogString(std::string_view format, const EUKLogArgument* arguments, size_t count);
inline std::string EUKFormatLogString(std::string_view format, const std::vector<EUKLogArgument>& arguments) {
  return EUKFormatLogString(format, arguments.data(), arguments.size());
}
