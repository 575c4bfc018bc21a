#pragma once

#include <memory>
#include <string>

#include "app/Logging/EUKSafeParameter.h"

namespace participants_manager_logging {

// Device ids and names are user data: log them classified so they never
// leave the device as plain text.
inline std::shared_ptr<EUKSafeStringParameter> userData(std::string text) {
  return EUKSafeStringParameter::parameterWithString(std::move(text), EUKSafeParameterTypeServerKnownUserData);
}

}  // namespace participants_manager_logging
