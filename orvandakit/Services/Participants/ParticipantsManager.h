#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "orvandakit/Services/Participants/ParticipantInterfaces.h"

// The failure of the participants manager's operations on the local
// participant when there is none. Carries no data.
enum class ParticipantsManagerError {
  noLocalParticipant,
};

// The part of the participants manager's interface that other call features
// rely on; the manager itself declares the rest.
class ParticipantsManager {
 public:
  virtual ~ParticipantsManager() = default;

  // Participants, plus passive viewers when join-as-viewer meetings are on.
  virtual int64_t participantsAndViewersCount() const = 0;
  // Never negative.
  virtual int64_t passiveViewerCount() const = 0;
  virtual ParticipantRef participant(const std::string& participantID) const = 0;

  // Everyone in the meeting only watches. False without viewers, even when
  // the meeting is empty.
  bool hasOnlyPassiveViewers() const {
    if (passiveViewerCount() < 1) return false;
    return passiveViewerCount() == participantsAndViewersCount();
  }

  // The room device |participant| is paired with; the manager is not asked
  // when the participant has no paired room device id.
  ParticipantRef pairedRoomParticipant(const Participant& participant) const {
    auto deviceID = participant.pairedRoomDeviceID();
    if (!deviceID || deviceID->empty()) return nullptr;
    return this->participant(*deviceID);
  }
};
