#pragma once

#include <cstdint>
#include <vector>

#include "app/PubSub/PSEvent.h"
#include "orvandakit/Services/Participants/ParticipantRole.h"

// Change events a live participant publishes with itself as publisher; they
// carry no participant field. Each is built only with its fields.

class ParticipantIsAudioMutedChangedEvent final : public PSEvent {
  PS_EVENT_CLASS(ParticipantIsAudioMutedChangedEvent, PSEvent)
 public:
  explicit ParticipantIsAudioMutedChangedEvent(bool isMuted) : isMuted_(isMuted) {}
  bool isMuted() const { return isMuted_; }

 private:
  const bool isMuted_;
};

class ParticipantVolumeLevelChangedEvent final : public PSEvent {
  PS_EVENT_CLASS(ParticipantVolumeLevelChangedEvent, PSEvent)
 public:
  explicit ParticipantVolumeLevelChangedEvent(int64_t volumeLevel) : volumeLevel_(volumeLevel) {}
  int64_t volumeLevel() const { return volumeLevel_; }

 private:
  const int64_t volumeLevel_;
};

class ParticipantIsVideoMutedChangedEvent final : public PSEvent {
  PS_EVENT_CLASS(ParticipantIsVideoMutedChangedEvent, PSEvent)
 public:
  explicit ParticipantIsVideoMutedChangedEvent(bool isMuted) : isMuted_(isMuted) {}
  bool isMuted() const { return isMuted_; }

 private:
  const bool isMuted_;
};

class ParticipantCameraDirectionChangedEvent final : public PSEvent {
  PS_EVENT_CLASS(ParticipantCameraDirectionChangedEvent, PSEvent)
 public:
  explicit ParticipantCameraDirectionChangedEvent(bool isUsingFrontCamera) : isUsingFrontCamera_(isUsingFrontCamera) {}
  bool isUsingFrontCamera() const { return isUsingFrontCamera_; }

 private:
  const bool isUsingFrontCamera_;
};

// Published on each assignment of the roles unless the change touches the
// local role, even when nothing changed.
class ParticipantRolesChangedEvent final : public PSEvent {
  PS_EVENT_CLASS(ParticipantRolesChangedEvent, PSEvent)
 public:
  ParticipantRolesChangedEvent(ParticipantRoleSet oldRoles, ParticipantRoleSet newRoles)
      : oldRoles_(std::move(oldRoles)), newRoles_(std::move(newRoles)) {}
  const ParticipantRoleSet& oldRoles() const { return oldRoles_; }
  const ParticipantRoleSet& newRoles() const { return newRoles_; }

  // The roles in exactly one of the two sets.
  ParticipantRoleSet changedRoles() const;
  // True when at least one of |roles| changed.
  bool didChange(const std::vector<ParticipantRole>& anyOf) const;

 private:
  const ParticipantRoleSet oldRoles_;
  const ParticipantRoleSet newRoles_;
};
