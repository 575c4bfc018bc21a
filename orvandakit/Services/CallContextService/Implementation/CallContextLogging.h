#pragma once

// Call identifiers, conference identifiers and callee lists name people and
// meetings: they go into log lines only as classified user data.

#include <memory>
#include <string>

#include "app/Logging/EUKSafeParameter.h"
#include "orvandakit/Services/InCall/CallID/TUOCallID.h"

namespace call_context_log {

inline std::shared_ptr<EUKSafeStringParameter> userData(std::string text) {
  return EUKSafeStringParameter::parameterWithString(std::move(text), EUKSafeParameterTypeServerKnownUserData);
}
inline std::shared_ptr<EUKSafeStringParameter> userData(const TUOCallIDRef& callID) {
  return userData(callID ? callID->description() : std::string("(null)"));
}

}  // namespace call_context_log
