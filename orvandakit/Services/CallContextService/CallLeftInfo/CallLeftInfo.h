#pragma once

// The summary of a call that has ended. Kept apart from the rest of the call
// context so that code needing only this summary does not depend on it.
// Immutable; no equality.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "orvandakit/VoskKitShim/Entities/ConferenceIdentifier.h"

class CallLeftInfo {
 public:
  // |reason| is the meeting model's leave reason as its raw integer, so a
  // reason this build does not know survives unchanged.
  CallLeftInfo(ConferenceIdentifier conferenceIdentifier, uint64_t reason, bool wasJoined,
               std::optional<std::string> pstnDialURL, bool wasScreenSharing, double duration,
               int64_t maxParticipantCount)
      : conferenceIdentifier_(std::move(conferenceIdentifier)),
        reason_(reason),
        wasJoined_(wasJoined),
        pstnDialURL_(std::move(pstnDialURL)),
        wasScreenSharing_(wasScreenSharing),
        duration_(duration),
        maxParticipantCount_(maxParticipantCount) {}

  const ConferenceIdentifier& conferenceIdentifier() const { return conferenceIdentifier_; }
  uint64_t reason() const { return reason_; }
  // A join time had been recorded.
  bool wasJoined() const { return wasJoined_; }
  // Absent when the meeting space had no dial-in information.
  const std::optional<std::string>& pstnDialURL() const { return pstnDialURL_; }
  bool wasScreenSharing() const { return wasScreenSharing_; }
  // Seconds, as the meeting's left event reported them.
  double duration() const { return duration_; }
  int64_t maxParticipantCount() const { return maxParticipantCount_; }

 private:
  ConferenceIdentifier conferenceIdentifier_;
  uint64_t reason_;
  bool wasJoined_;
  std::optional<std::string> pstnDialURL_;
  bool wasScreenSharing_;
  double duration_;
  int64_t maxParticipantCount_;
};
