#pragma once

#include <cstdint>

#include "app/Async/Error.h"

// The router's failures, handed to the host as Error values of this domain
// with the raw value as code. Code 2 exists and is never produced.
enum class CallAppRouterError : int64_t {
  noAccount = 0,
  noMeetingCode = 1,
  unused = 2,
  cannotRoute = 3,
};

inline constexpr const char* kCallAppRouterErrorDomain =
    "OrvandaKit.CallsAppRouterGuestRegistrationServiceImpl.CallAppRouterError";

Error MakeCallAppRouterError(CallAppRouterError code);
