#include "orvandakit/Clients/Qem/AppRouter/CallAppRouterError.h"

#include <string>

namespace {

const char* Name(CallAppRouterError code) {
  switch (code) {
    case CallAppRouterError::noAccount:
      return "noAccount";
    case CallAppRouterError::noMeetingCode:
      return "noMeetingCode";
    case CallAppRouterError::unused:
      return "unused";
    case CallAppRouterError::cannotRoute:
      return "cannotRoute";
  }
  return "unknown";
}

}  // namespace

Error MakeCallAppRouterError(CallAppRouterError code) {
  return Error(kCallAppRouterErrorDomain, static_cast<long>(code),
               {{kErrorDebugDescriptionKey, std::string("CallAppRouterError.") + Name(code)}});
}
