#pragma once

// The errors the meeting facade makes itself (every other rejection carries
// the collections' or the call's error unchanged).

#include <string_view>

#include "app/Async/Error.h"

enum class VoskKitMeetingError : long {
  // No meeting space to store the wrapped key in, or no space came back.
  clientSideEncryption = 0,
  // A mute was refused (by the call, or for want of a local device).
  muteFailed = 1,
};

inline constexpr std::string_view kVoskKitMeetingErrorDomain = "VoskKitShim.VoskKitMeetingError";

inline Error MakeVoskKitMeetingError(VoskKitMeetingError code) {
  return Error(std::string(kVoskKitMeetingErrorDomain), static_cast<long>(code));
}

inline bool IsVoskKitMeetingError(const Error& error, VoskKitMeetingError code) {
  return error.is(kVoskKitMeetingErrorDomain, static_cast<long>(code));
}
