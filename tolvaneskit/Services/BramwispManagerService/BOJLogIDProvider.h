#pragma once

// The identifiers of one call that its usage logs carry. Implemented by the
// call. Threading: read on the kit's statistics queue; implementations guard
// their own state.

#include <string>

class BOJLogIDProvider {
 public:
  virtual ~BOJLogIDProvider() = default;
  virtual std::string guestUserID() const = 0;
  virtual std::string tolvaneID() const = 0;
  virtual std::string localParticipantID() const = 0;
  virtual std::string participantLogID() const = 0;
  virtual std::string localSessionID() const = 0;
  // The session id of the active session; empty when there is none.
  virtual std::string activeSessionID() const = 0;
};
