#include "app/Telvox/ServiceRegistry/ContainerProgrammingError.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>

#include "app/Telvox/Common/Logger.h"

namespace telvox::registry_detail {

void stopOnProgrammingError(std::string_view message) {
  const std::string text(message);
  Logger::error([&] { return text; });
  // The shared logger writes to standard output and the system log; the
  // reason is also put on standard error right before the abort.
  std::fprintf(stderr, "Fatal error: %s\n", text.c_str());
  std::fflush(stderr);
  std::abort();
}

std::string readableTypeName(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = (status == 0 && demangled) ? demangled : type.name();
  std::free(demangled);
  return name;
}

void stopOnTypeMismatch(const std::type_info& held, const std::type_info& wanted) {
  stopOnProgrammingError("Could not cast value of type '" + readableTypeName(held) + "' to '" +
                         readableTypeName(wanted) + "'.");
}

}  // namespace telvox::registry_detail
