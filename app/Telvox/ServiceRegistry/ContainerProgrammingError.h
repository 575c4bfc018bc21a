#pragma once

#include <any>
#include <string>
#include <string_view>
#include <typeinfo>

namespace telvox::registry_detail {

// Misuse of the service container (an unregistered service, a value of the
// wrong type in a slot) cannot be recovered from: the message is logged and
// written to standard error, then the process stops.
[[noreturn]] void stopOnProgrammingError(std::string_view message);

// The type's name as written in source.
std::string readableTypeName(const std::type_info& type);

[[noreturn]] void stopOnTypeMismatch(const std::type_info& held, const std::type_info& wanted);

// The value held by |value| as T; stops the process when it holds another
// type (or nothing).
template <typename T>
T checkedCast(const std::any& value) {
  if (const T* typed = std::any_cast<T>(&value)) return *typed;
  stopOnTypeMismatch(value.type(), typeid(T));
}

}  // namespace telvox::registry_detail
