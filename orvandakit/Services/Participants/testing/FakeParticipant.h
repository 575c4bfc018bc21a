#pragma once

// A settable participant for tests of the participant vocabulary.

#include <memory>
#include <string>

#include "app/PubSub/PSObject.h"
#include "orvandakit/Services/Participants/ParticipantInterfaces.h"

namespace participants_testing {

class FakeParticipant final : public Participant, public PSObject {
 public:
  explicit FakeParticipant(std::string id, ParticipantRoleSet roles = {})
      : id_(std::move(id)),
        roles_(std::move(roles)),
        displayName_(std::make_shared<ParticipantDisplayName>(ParticipantDisplayName::ParticipantName{"Alice"})) {}

  static std::shared_ptr<FakeParticipant> make(std::string id, ParticipantRoleSet roles = {}) {
    return std::make_shared<FakeParticipant>(std::move(id), std::move(roles));
  }

  std::string id() const override { return id_; }
  ParticipantRoleSet roles() const override { return roles_; }
  std::optional<std::string> tumoID() const override { return tumoID_; }
  bool isAudioMuted() const override { return isAudioMuted_; }
  int64_t volumeLevel() const override { return volumeLevel_; }
  bool isVideoMuted() const override { return false; }
  std::optional<std::string> avatarURL() const override { return std::nullopt; }
  std::shared_ptr<ParticipantDisplayName> displayName() const override { return displayName_; }
  std::optional<std::string> givenName() const override { return std::nullopt; }
  std::optional<std::string> pronouns() const override { return pronouns_; }
  ParticipantClientType clientType() const override { return ParticipantClientType::mobile; }
  bool isHandRaised() const override { return false; }
  bool isHost() const override { return false; }
  ParticipationMode participationMode() const override { return ParticipationMode::fullCall; }
  std::optional<std::string> pairedRoomDeviceID() const override { return pairedRoomDeviceID_; }
  std::set<std::string> childParticipantIDs() const override { return {}; }
  bool isPresentation() const override { return isPresentation_; }
  std::shared_ptr<ChildParticipantIDsSubject> childParticipantDidChange() const override {
    return childParticipantDidChange_;
  }

  std::string id_;
  ParticipantRoleSet roles_;
  std::shared_ptr<ParticipantDisplayName> displayName_;
  std::optional<std::string> tumoID_;
  bool isAudioMuted_ = false;
  int64_t volumeLevel_ = 0;
  std::optional<std::string> pronouns_;
  std::optional<std::string> pairedRoomDeviceID_;
  bool isPresentation_ = false;
  std::shared_ptr<ChildParticipantIDsSubject> childParticipantDidChange_ =
      std::make_shared<ChildParticipantIDsSubject>();
};

}  // namespace participants_testing
