#pragma once

#include <memory>
#include <string>

#include "orvandakit/Services/Participants/ParticipantInterfaces.h"

// One participant frozen at the moment of construction, so that it can be
// kept and compared. The display-name object is shared with the live
// participant, not copied.
class ParticipantSnapshot final : public ParticipantProperties, public RoleBasedParticipant {
 public:
  // |participant| must not be null.
  explicit ParticipantSnapshot(const ParticipantRef& participant);

  const ParticipantRef& participant() const { return participant_; }

  std::string id() const override { return id_; }
  ParticipantRoleSet roles() const override { return roles_; }
  std::optional<std::string> tumoID() const override { return tumoID_; }
  bool isAudioMuted() const override { return isAudioMuted_; }
  int64_t volumeLevel() const override { return volumeLevel_; }
  bool isVideoMuted() const override { return isVideoMuted_; }
  std::optional<std::string> avatarURL() const override { return avatarURL_; }
  std::shared_ptr<ParticipantDisplayName> displayName() const override { return displayName_; }
  std::optional<std::string> givenName() const override { return givenName_; }
  std::optional<std::string> pronouns() const override { return pronouns_; }
  ParticipantClientType clientType() const override { return clientType_; }
  bool isHandRaised() const override { return isHandRaised_; }
  bool isHost() const override { return isHost_; }
  ParticipationMode participationMode() const override { return participationMode_; }
  std::optional<std::string> pairedRoomDeviceID() const override { return pairedRoomDeviceID_; }
  std::set<std::string> childParticipantIDs() const override { return childParticipantIDs_; }
  bool isPresentation() const override { return isPresentation_; }
  // The local user chose not to watch this participant's video.
  bool isVideoLocallyMuted() const { return isVideoLocallyMuted_; }

  // Field by field; the referenced participants by id, not identity, and
  // isPresentation takes no part.
  bool operator==(const ParticipantSnapshot& other) const;

  // "ParticipantSnapshot(id: def, roles: [local, video])": only the last
  // three characters of the id.
  std::string debugDescription() const;

 private:
  ParticipantRef participant_;
  ParticipantRoleSet roles_;
  std::string id_;
  std::optional<std::string> tumoID_;
  std::optional<std::string> pronouns_;
  bool isAudioMuted_;
  int64_t volumeLevel_;
  bool isVideoMuted_;
  std::optional<std::string> avatarURL_;
  std::shared_ptr<ParticipantDisplayName> displayName_;
  std::optional<std::string> givenName_;
  ParticipantClientType clientType_;
  bool isHandRaised_;
  bool isHost_;
  ParticipationMode participationMode_;
  std::optional<std::string> pairedRoomDeviceID_;
  std::set<std::string> childParticipantIDs_;
  bool isVideoLocallyMuted_;
  bool isPresentation_;
};
