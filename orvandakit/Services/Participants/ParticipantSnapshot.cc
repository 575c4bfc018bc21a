#include "orvandakit/Services/Participants/ParticipantSnapshot.h"

namespace {

bool sameDisplayName(const std::shared_ptr<ParticipantDisplayName>& a,
                     const std::shared_ptr<ParticipantDisplayName>& b) {
  if (!a || !b) return a == b;
  return *a == *b;
}

// The last |count| UTF-8 characters of |text| (all of it when shorter).
std::string lastCharacters(const std::string& text, int count) {
  std::string::size_type start = text.size();
  while (start > 0 && count > 0) {
    --start;
    if ((static_cast<unsigned char>(text[start]) & 0xC0) != 0x80) --count;
  }
  return text.substr(start);
}

}  // namespace

ParticipantSnapshot::ParticipantSnapshot(const ParticipantRef& participant)
    : participant_(participant),
      roles_(participant->roles()),
      id_(participant->id()),
      tumoID_(participant->tumoID()),
      pronouns_(participant->pronouns()),
      isAudioMuted_(participant->isAudioMuted()),
      volumeLevel_(participant->volumeLevel()),
      isVideoMuted_(participant->isVideoMuted()),
      avatarURL_(participant->avatarURL()),
      displayName_(participant->displayName()),
      givenName_(participant->givenName()),
      clientType_(participant->clientType()),
      isHandRaised_(participant->isHandRaised()),
      isHost_(participant->isHost()),
      participationMode_(participant->participationMode()),
      pairedRoomDeviceID_(participant->pairedRoomDeviceID()),
      childParticipantIDs_(participant->childParticipantIDs()),
      isVideoLocallyMuted_(roles_.contains(ParticipantRole::dontWatch)),
      isPresentation_(participant->isPresentation()) {}

bool ParticipantSnapshot::operator==(const ParticipantSnapshot& other) const {
  return participant_->id() == other.participant_->id() && roles_ == other.roles_ && id_ == other.id_ &&
         tumoID_ == other.tumoID_ && isAudioMuted_ == other.isAudioMuted_ &&
         volumeLevel_ == other.volumeLevel_ && isVideoMuted_ == other.isVideoMuted_ &&
         avatarURL_ == other.avatarURL_ && sameDisplayName(displayName_, other.displayName_) &&
         givenName_ == other.givenName_ && clientType_ == other.clientType_ &&
         isHandRaised_ == other.isHandRaised_ && isHost_ == other.isHost_ &&
         participationMode_ == other.participationMode_ && pronouns_ == other.pronouns_ &&
         pairedRoomDeviceID_ == other.pairedRoomDeviceID_ &&
         childParticipantIDs_ == other.childParticipantIDs_ &&
         isVideoLocallyMuted_ == other.isVideoLocallyMuted_;
}

std::string ParticipantSnapshot::debugDescription() const {
  return "ParticipantSnapshot(id: " + lastCharacters(id_, 3) + ", roles: " + ParticipantRoleSetDescription(roles_) +
         ")";
}
