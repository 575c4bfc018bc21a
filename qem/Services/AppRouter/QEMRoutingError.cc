#include "qem/Services/AppRouter/QEMRoutingError.h"

std::optional<platform::app::Error> QEMPlatformErrorFromError(const std::optional<Error>& error) {
  if (!error) return std::nullopt;
  return platform::app::Error{error->domain(), error->code(), error->localizedDescription()};
}
