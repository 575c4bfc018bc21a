#include "app/Telvox/Live/LiveProgrammingError.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>

#include "app/Logging/EUKLog.h"

namespace telvox::live_detail {

void stopOnProgrammingError(std::string_view message) {
  const std::string text(message);
  EUK_LOG_FAULT("%s", text.c_str());
  // The log fan-out may be asynchronous; standard error is written now so
  // the reason survives the abort.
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

}  // namespace telvox::live_detail
