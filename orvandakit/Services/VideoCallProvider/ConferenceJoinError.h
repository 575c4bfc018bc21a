#pragma once

// Why a join entry ended without a screen. Carried in an Error whose domain
// is kConferenceJoinErrorDomain and whose code is the case's index.

#include <optional>

#include "app/Async/Error.h"

enum class ConferenceJoinError : long {
  unknown = 0,
  userDeclinedToJoin = 1,
  invalidCallSpecifier = 2,
  abortedWithoutConfirmation = 3,
};

inline constexpr char kConferenceJoinErrorDomain[] = "OrvandaKit.ConferenceJoinError";

Error ConferenceJoinErrorMake(ConferenceJoinError error);
// The case an Error carries; none for any other domain or an unknown code.
std::optional<ConferenceJoinError> ConferenceJoinErrorFromError(const Error& error);
