#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "app/PubSub/PSEvent.h"
#include "orvandakit/Common/EventPublishing/ManagedEvent.h"
#include "orvandakit/Services/Participants/ParticipantInterfaces.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantLeftReason.h"

// The events the participants manager publishes from itself. Each is built
// only with its fields.

class PassiveViewerCountChangedEvent final : public PSEvent {
  PS_EVENT_CLASS(PassiveViewerCountChangedEvent, PSEvent)
};

class LocalParticipantPassiveViewerRoleChangedEvent final : public PSEvent {
  PS_EVENT_CLASS(LocalParticipantPassiveViewerRoleChangedEvent, PSEvent)
 public:
  explicit LocalParticipantPassiveViewerRoleChangedEvent(bool isPassiveViewer) : isPassiveViewer_(isPassiveViewer) {}
  bool isPassiveViewer() const { return isPassiveViewer_; }

 private:
  const bool isPassiveViewer_;
};

class ParticipantsAndViewersCountChangedEvent final : public PSEvent {
  PS_EVENT_CLASS(ParticipantsAndViewersCountChangedEvent, PSEvent)
 public:
  explicit ParticipantsAndViewersCountChangedEvent(int64_t count) : count_(count) {}
  int64_t count() const { return count_; }

 private:
  const int64_t count_;
};

class ParticipantsPairingStateChangedEvent final : public PSEvent {
  PS_EVENT_CLASS(ParticipantsPairingStateChangedEvent, PSEvent)
 public:
  explicit ParticipantsPairingStateChangedEvent(std::vector<ParticipantRef> participants)
      : participants_(std::move(participants)) {}
  const std::vector<ParticipantRef>& participants() const { return participants_; }

 private:
  const std::vector<ParticipantRef> participants_;
};

// All composition events share one throttle slot: their class.
class ParticipantsCompositionChangedEvent final : public PSEvent, public ThrottleableEvent {
  PS_EVENT_CLASS(ParticipantsCompositionChangedEvent, PSEvent)
};

class ParticipantsInitialSyncCompleteEvent final : public PSEvent {
  PS_EVENT_CLASS(ParticipantsInitialSyncCompleteEvent, PSEvent)
};

// Base of the events about one participant; never published as such.
class ParticipantEvent : public PSEvent {
  PS_EVENT_CLASS(ParticipantEvent, PSEvent)
 public:
  explicit ParticipantEvent(ParticipantRef participant) : participant_(std::move(participant)) {}
  const ParticipantRef& participant() const { return participant_; }

 private:
  const ParticipantRef participant_;
};

class ParticipantJoinedEvent final : public ParticipantEvent {
  PS_EVENT_CLASS(ParticipantJoinedEvent, ParticipantEvent)
 public:
  using ParticipantEvent::ParticipantEvent;
};

class ParticipantLeftEvent final : public ParticipantEvent {
  PS_EVENT_CLASS(ParticipantLeftEvent, ParticipantEvent)
 public:
  ParticipantLeftEvent(ParticipantRef participant, ParticipantLeftReason reason)
      : ParticipantEvent(std::move(participant)), reason_(reason) {}
  ParticipantLeftReason reason() const { return reason_; }

 private:
  const ParticipantLeftReason reason_;
};

class ParticipantHandRaiseStatusChangedEvent final : public ParticipantEvent {
  PS_EVENT_CLASS(ParticipantHandRaiseStatusChangedEvent, ParticipantEvent)
 public:
  using ParticipantEvent::ParticipantEvent;
};

class ModeratorLoweredLocalParticipantHandEvent final : public PSEvent {
  PS_EVENT_CLASS(ModeratorLoweredLocalParticipantHandEvent, PSEvent)
};

class PresentingParticipantChangedEvent final : public PSEvent {
  PS_EVENT_CLASS(PresentingParticipantChangedEvent, PSEvent)
 public:
  // The previous presenter comes first.
  PresentingParticipantChangedEvent(ParticipantRef previousPresenter, ParticipantRef participant)
      : participant_(std::move(participant)), previousPresenter_(std::move(previousPresenter)) {}
  // The new presenter; null when nobody presents any more.
  const ParticipantRef& participant() const { return participant_; }
  const ParticipantRef& previousPresenter() const { return previousPresenter_; }

 private:
  const ParticipantRef participant_;
  const ParticipantRef previousPresenter_;
};

class MeetingBecameLargeEvent final : public PSEvent {
  PS_EVENT_CLASS(MeetingBecameLargeEvent, PSEvent)
};

class LocalParticipantWasMutedEvent final : public PSEvent {
  PS_EVENT_CLASS(LocalParticipantWasMutedEvent, PSEvent)
 public:
  // One participant muted the local user; no name when the muter is unknown.
  struct RemoteParticipant {
    std::optional<std::string> displayName;
    bool operator==(const RemoteParticipant&) const = default;
  };
  // Muted together with |remoteParticipantsCount| other devices.
  struct BulkMute {
    std::optional<std::string> displayName;
    int64_t remoteParticipantsCount = 0;
    bool operator==(const BulkMute&) const = default;
  };
  // The service muted the local user because the meeting is large.
  struct LargeMeeting {
    bool operator==(const LargeMeeting&) const = default;
  };
  using Source = std::variant<RemoteParticipant, BulkMute, LargeMeeting>;

  explicit LocalParticipantWasMutedEvent(Source source) : source_(std::move(source)) {}
  const Source& source() const { return source_; }

 private:
  const Source source_;
};

class UserAutoMutedEvent final : public PSEvent {
  PS_EVENT_CLASS(UserAutoMutedEvent, PSEvent)
 public:
  UserAutoMutedEvent(bool audio, bool video) : audio_(audio), video_(video) {}
  bool audio() const { return audio_; }
  bool video() const { return video_; }

 private:
  const bool audio_;
  const bool video_;
};

class MutedRemoteParticipantEvent final : public PSEvent {
  PS_EVENT_CLASS(MutedRemoteParticipantEvent, PSEvent)
 public:
  explicit MutedRemoteParticipantEvent(std::string muteeDisplayName) : muteeDisplayName_(std::move(muteeDisplayName)) {}
  const std::string& muteeDisplayName() const { return muteeDisplayName_; }

 private:
  const std::string muteeDisplayName_;
};

class LoweredOtherParticipantHandEvent final : public ParticipantEvent {
  PS_EVENT_CLASS(LoweredOtherParticipantHandEvent, ParticipantEvent)
 public:
  using ParticipantEvent::ParticipantEvent;
};

// A side on which nobody changed is absent, never empty.
class ParticipantsCohostStatusChangedEvent final : public PSEvent {
  PS_EVENT_CLASS(ParticipantsCohostStatusChangedEvent, PSEvent)
 public:
  using DeviceIDs = std::set<std::string>;
  ParticipantsCohostStatusChangedEvent(std::optional<DeviceIDs> promotedParticipants,
                                       std::optional<DeviceIDs> demotedParticipants)
      : promotedParticipants_(absentWhenEmpty(std::move(promotedParticipants))),
        demotedParticipants_(absentWhenEmpty(std::move(demotedParticipants))) {}
  const std::optional<DeviceIDs>& promotedParticipants() const { return promotedParticipants_; }
  const std::optional<DeviceIDs>& demotedParticipants() const { return demotedParticipants_; }

 private:
  static std::optional<DeviceIDs> absentWhenEmpty(std::optional<DeviceIDs> ids) {
    if (ids && ids->empty()) return std::nullopt;
    return ids;
  }

  const std::optional<DeviceIDs> promotedParticipants_;
  const std::optional<DeviceIDs> demotedParticipants_;
};

class ParticipantParticipationStateChangedEvent final : public PSEvent {
  PS_EVENT_CLASS(ParticipantParticipationStateChangedEvent, PSEvent)
 public:
  explicit ParticipantParticipationStateChangedEvent(ParticipantRef participant)
      : participant_(std::move(participant)) {}
  const ParticipantRef& participant() const { return participant_; }

 private:
  const ParticipantRef participant_;
};

class LocalPairedRoomLeftEvent final : public PSEvent {
  PS_EVENT_CLASS(LocalPairedRoomLeftEvent, PSEvent)
};
