#include "orvandakit/Services/VideoCallProvider/ConferenceJoinError.h"

Error ConferenceJoinErrorMake(ConferenceJoinError error) {
  return Error(kConferenceJoinErrorDomain, static_cast<long>(error));
}

std::optional<ConferenceJoinError> ConferenceJoinErrorFromError(const Error& error) {
  if (error.domain() != kConferenceJoinErrorDomain) return std::nullopt;
  if (error.code() < 0 || error.code() > static_cast<long>(ConferenceJoinError::abortedWithoutConfirmation)) {
    return std::nullopt;
  }
  return static_cast<ConferenceJoinError>(error.code());
}
