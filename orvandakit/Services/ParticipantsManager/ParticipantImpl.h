#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/PubSub/PSObject.h"
#include "orvandakit/Services/Participants/ParticipantClassification.h"
#include "orvandakit/Services/Participants/ParticipantInterfaces.h"
#include "orvandakit/Services/ParticipantsManager/ManagedParticipant.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantLeftReason.h"

// The live object for one participant device of the current call. It keeps
// its role set consistent and announces its own changes from itself on the
// bus. Used on the main queue only; nothing is locked.
class ParticipantImpl final : public Participant, public ManagedParticipant, public PSObject {
 public:
  // Construction arguments in the order the participants manager supplies
  // them. The local, video-muted, hand-raised, away, pairable and
  // viewer-meetings flags only decide the initial roles and are not kept.
  struct Arguments {
    std::string id;
    std::shared_ptr<ParticipantDisplayName> displayName;
    std::optional<std::string> tumoID;
    bool isLocal = false;
    bool isAudioMuted = false;
    bool isVideoMuted = false;
    bool isMicrophoneAccessAuthorized = true;
    bool isJoinViewerEnabledMeetingEnabled = false;
    bool isJoiningAsPassiveViewerEnabled = false;
    ParticipantClientType clientType = ParticipantClientType::unspecified;
    MeetingRole meetingRole = MeetingRole::contributor;
    bool isHandRaised = false;
    bool isAway = false;
    ParticipationMode participationMode = ParticipationMode::fullCall;
    std::optional<std::string> avatarURL;
    std::optional<std::string> givenName;
    std::optional<std::string> pronouns;
    std::optional<std::string> pairedRoomDeviceID;
    bool didTransitionToContributor = false;
    bool isPairable = false;
    bool isPresentation = false;
  };

  static constexpr double kAvatarSize = 32.0;

  explicit ParticipantImpl(Arguments arguments);
  ParticipantImpl() = delete;

  // IdentifiableParticipant / RoleBasedParticipant.
  std::string id() const override { return id_; }
  ParticipantRoleSet roles() const override { return roles_; }
  // Publishes ParticipantRolesChangedEvent on every write, even of an equal
  // set, unless the local role is among the changed roles.
  void setRoles(ParticipantRoleSet roles);

  // ManagedParticipant.
  void addRole(ParticipantRole role) override;
  void removeRole(ParticipantRole role) override;

  // ParticipantProperties.
  std::optional<std::string> tumoID() const override { return tumoID_; }
  bool isAudioMuted() const override { return isAudioMuted_; }
  void setIsAudioMuted(bool muted);
  int64_t volumeLevel() const override { return volumeLevel_; }
  void setVolumeLevel(int64_t level);
  // The absence of the video role.
  bool isVideoMuted() const override { return !roles_.contains(ParticipantRole::video); }
  void setIsVideoMuted(bool muted);
  std::optional<std::string> avatarURL() const override { return avatarURL_; }
  // Only https locations are kept; anything else leaves no avatar.
  void setAvatarURL(std::optional<std::string> url);
  std::shared_ptr<ParticipantDisplayName> displayName() const override { return displayName_; }
  void setDisplayName(std::shared_ptr<ParticipantDisplayName> name) { displayName_ = std::move(name); }
  std::optional<std::string> givenName() const override { return givenName_; }
  void setGivenName(std::optional<std::string> name) { givenName_ = std::move(name); }
  std::optional<std::string> pronouns() const override { return pronouns_; }
  void setPronouns(std::optional<std::string> pronouns) { pronouns_ = std::move(pronouns); }
  ParticipantClientType clientType() const override { return clientType_; }
  void setClientType(ParticipantClientType type) { clientType_ = type; }
  bool isHandRaised() const override { return roles_.contains(ParticipantRole::handRaised); }
  bool isHost() const override { return meetingRole_ == MeetingRole::host || meetingRole_ == MeetingRole::cohost; }
  ParticipationMode participationMode() const override { return participationMode_; }
  void setParticipationMode(ParticipationMode mode) { participationMode_ = mode; }
  std::optional<std::string> pairedRoomDeviceID() const override { return pairedRoomDeviceID_; }
  void setPairedRoomDeviceID(std::optional<std::string> id) { pairedRoomDeviceID_ = std::move(id); }
  std::set<std::string> childParticipantIDs() const override { return childParticipantIDs_; }
  // Sends the new set on childParticipantDidChange() when it differs.
  void setChildParticipantIDs(std::set<std::string> ids);
  bool isPresentation() const override { return isPresentation_; }

  // ParticipantPublishers: created on first access; earlier changes are not
  // replayed.
  std::shared_ptr<ChildParticipantIDsSubject> childParticipantDidChange() const override;

  bool isMicrophoneBlocked() const { return isMicrophoneBlocked_; }
  bool isUsingFrontCamera() const { return isUsingFrontCamera_; }
  void setIsUsingFrontCamera(bool front);
  double avatarSize() const { return kAvatarSize; }
  std::optional<ParticipantLeftReason> leftReason() const { return leftReason_; }
  void setLeftReason(std::optional<ParticipantLeftReason> reason) { leftReason_ = reason; }
  bool didTransitionToContributor() const { return didTransitionToContributor_; }
  void setDidTransitionToContributor(bool value) { didTransitionToContributor_ = value; }
  MeetingRole meetingRole() const { return meetingRole_; }
  void setMeetingRole(MeetingRole role) { meetingRole_ = role; }
  bool isJoiningAsPassiveViewerEnabled() const { return isJoiningAsPassiveViewerEnabled_; }

  // "Ana, Muted": the name (or "You"), then the microphone state.
  std::string accessibilityLabel() const;
  // The label is derived; a label set from outside is ignored.
  void setAccessibilityLabel(const std::string&) {}
  // Shows only the last 8 characters of the id.
  std::string debugDescription() const;

 private:
  const bool isMicrophoneBlocked_;
  bool isAudioMuted_;
  int64_t volumeLevel_ = 0;
  ParticipationMode participationMode_;
  std::optional<std::string> pairedRoomDeviceID_;
  mutable std::shared_ptr<ChildParticipantIDsSubject> childParticipantDidChange_;
  std::set<std::string> childParticipantIDs_;
  const bool isPresentation_;
  bool isUsingFrontCamera_ = true;
  std::optional<std::string> avatarURL_;
  const std::string id_;
  const std::optional<std::string> tumoID_;
  std::shared_ptr<ParticipantDisplayName> displayName_;
  std::optional<std::string> givenName_;
  std::optional<std::string> pronouns_;
  ParticipantClientType clientType_;
  std::optional<ParticipantLeftReason> leftReason_ = ParticipantLeftReason::unknown;
  bool didTransitionToContributor_;
  MeetingRole meetingRole_;
  const bool isJoiningAsPassiveViewerEnabled_;
  ParticipantRoleSet roles_;
};

using ParticipantImplRef = std::shared_ptr<ParticipantImpl>;
