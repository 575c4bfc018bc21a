#include "orvandakit/Services/ParticipantsManager/ParticipantImpl.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "app/Logging/EUKLog.h"
#include "orvandakit/Common/Localization/LocalizedString.h"
#include "orvandakit/Services/Participants/ParticipantEvents.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerLogging.h"

namespace {

bool isHTTPSURL(const std::string& url) {
  constexpr std::string_view kScheme = "https://";
  if (url.size() <= kScheme.size()) return false;
  for (size_t i = 0; i < kScheme.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) return false;
  }
  return true;
}

std::optional<std::string> httpsOnly(std::optional<std::string> url, const std::string& participantID) {
  if (!url || isHTTPSURL(*url)) return url;
  EUK_LOG_INFO("ParticipantImpl: ignored an avatar URL that is not https for %@",
               participants_manager_logging::userData(participantID));
  return std::nullopt;
}

}  // namespace

ParticipantImpl::ParticipantImpl(Arguments a)
    : isMicrophoneBlocked_(!a.isMicrophoneAccessAuthorized),
      isAudioMuted_(a.isAudioMuted),
      participationMode_(a.participationMode),
      pairedRoomDeviceID_(std::move(a.pairedRoomDeviceID)),
      isPresentation_(a.isPresentation),
      avatarURL_(httpsOnly(std::move(a.avatarURL), a.id)),
      id_(std::move(a.id)),
      tumoID_(std::move(a.tumoID)),
      displayName_(std::move(a.displayName)),
      givenName_(std::move(a.givenName)),
      pronouns_(std::move(a.pronouns)),
      clientType_(a.clientType),
      didTransitionToContributor_(a.didTransitionToContributor),
      meetingRole_(a.meetingRole),
      isJoiningAsPassiveViewerEnabled_(a.isJoiningAsPassiveViewerEnabled) {
  if (!displayName_) {
    displayName_ = std::make_shared<ParticipantDisplayName>(ParticipantDisplayName::ParticipantName{""});
  }
  // Local first: changes of the local role are never announced, the later
  // additions each are.
  const bool isViewer = meetingRole_ == MeetingRole::viewer;
  if (a.isLocal) addRole(ParticipantRole::local);
  if (a.isHandRaised) addRole(ParticipantRole::handRaised);
  if (a.isAway) addRole(ParticipantRole::away);
  if (!a.isVideoMuted) addRole(ParticipantRole::video);
  if (participationMode_ == ParticipationMode::companion) addRole(ParticipantRole::companion);
  if (a.isJoinViewerEnabledMeetingEnabled && isViewer && !a.isLocal) addRole(ParticipantRole::passiveViewer);
  if (isJoiningAsPassiveViewerEnabled_ && isViewer && a.isLocal) addRole(ParticipantRole::passiveViewer);
  if (a.isPairable) addRole(ParticipantRole::pairable);
}

void ParticipantImpl::setRoles(ParticipantRoleSet roles) {
  auto event = std::make_shared<ParticipantRolesChangedEvent>(roles_, roles);
  roles_ = std::move(roles);
  if (event->changedRoles().contains(ParticipantRole::local)) return;
  publishEvent(event);
}

void ParticipantImpl::addRole(ParticipantRole role) {
  if (roles_.contains(role)) return;
  ParticipantRoleSet next = roles_;
  next.insert(role);
  setRoles(std::move(next));
}

void ParticipantImpl::removeRole(ParticipantRole role) {
  if (!roles_.contains(role)) return;
  ParticipantRoleSet next = roles_;
  next.erase(role);
  setRoles(std::move(next));
}

void ParticipantImpl::setIsAudioMuted(bool muted) {
  if (isAudioMuted_ == muted) return;
  isAudioMuted_ = muted;
  publishEvent(std::make_shared<ParticipantIsAudioMutedChangedEvent>(muted));
}

void ParticipantImpl::setVolumeLevel(int64_t level) {
  if (volumeLevel_ == level) return;
  volumeLevel_ = level;
  publishEvent(std::make_shared<ParticipantVolumeLevelChangedEvent>(level));
}

void ParticipantImpl::setIsVideoMuted(bool muted) {
  const bool before = isVideoMuted();
  if (muted) {
    removeRole(ParticipantRole::video);
  } else {
    addRole(ParticipantRole::video);
  }
  if (isVideoMuted() != before) publishEvent(std::make_shared<ParticipantIsVideoMutedChangedEvent>(isVideoMuted()));
}

void ParticipantImpl::setIsUsingFrontCamera(bool front) {
  if (isUsingFrontCamera_ == front) return;
  isUsingFrontCamera_ = front;
  publishEvent(std::make_shared<ParticipantCameraDirectionChangedEvent>(front));
}

void ParticipantImpl::setAvatarURL(std::optional<std::string> url) { avatarURL_ = httpsOnly(std::move(url), id_); }

void ParticipantImpl::setChildParticipantIDs(std::set<std::string> ids) {
  if (childParticipantIDs_ == ids) return;
  childParticipantIDs_ = std::move(ids);
  childParticipantDidChange()->send(childParticipantIDs_);
}

std::shared_ptr<ParticipantPublishers::ChildParticipantIDsSubject> ParticipantImpl::childParticipantDidChange() const {
  if (!childParticipantDidChange_) childParticipantDidChange_ = std::make_shared<ChildParticipantIDsSubject>();
  return childParticipantDidChange_;
}

std::string ParticipantImpl::accessibilityLabel() const {
  using orvandakit::localizedString;
  const bool local = roles_.contains(ParticipantRole::local);
  std::vector<std::string> items;
  items.push_back(local ? localizedString("you", "You")
                        : displayName_->text(ParticipantDisplayName::AnonymousCallerFormat::capitalized, false));
  const bool blockedLocally = local && isMicrophoneBlocked_;
  if (isAudioMuted_ && !blockedLocally) items.push_back(localizedString("muted", "Muted"));
  if (blockedLocally) {
    items.push_back(localizedString("UserInputMedia_a11yMicrophonePermissionsOff", "Microphone blocked"));
  }
  std::string label;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) label += ", ";
    label += items[i];
  }
  return label;
}

std::string ParticipantImpl::debugDescription() const {
  const std::string shortID = id_.size() > 8 ? id_.substr(id_.size() - 8) : id_;
  std::string text = "ParticipantImpl(id: " + shortID + ", name: " + displayName_->text(std::nullopt, false) +
                     ", isLocal: " + (roles_.contains(ParticipantRole::local) ? "true" : "false");
  text += roles_.contains(ParticipantRole::passiveViewer) ? ", isPassiveViewer: true)" : ")";
  return text;
}
