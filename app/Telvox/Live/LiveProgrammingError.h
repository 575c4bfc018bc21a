#pragma once

#include <string>
#include <string_view>
#include <typeinfo>

namespace telvox::live_detail {

// Misuse of the live collections (an index from another query, an erased
// value of the wrong type) cannot be recovered from: the message is logged
// at fault level and written to standard error, then the process stops.
[[noreturn]] void stopOnProgrammingError(std::string_view message);

// The type's name as written in source, for those messages.
std::string readableTypeName(const std::type_info& type);

}  // namespace telvox::live_detail
