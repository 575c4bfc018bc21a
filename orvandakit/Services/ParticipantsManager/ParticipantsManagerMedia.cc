// Media state, the loudest participant and muting.

#include "app/Logging/EUKLog.h"
#include "app/Observable/Operators/Filter.h"
#include "app/Observable/Operators/Merge.h"
#include "app/Observable/Operators/Throttle.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerEvents.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerImpl.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerLogging.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"

using participants_manager_logging::userData;

namespace {

constexpr int64_t kLoudestThrottleMilliseconds = 1500;
constexpr double kLoudestCompositionThrottleSeconds = 1.5;

std::string boolText(bool value) { return value ? "true" : "false"; }

}  // namespace

bool ParticipantsManagerImpl::isLocalDeviceJoined() const {
  DeviceRecordRef local = deps_.meeting->localDevice();
  return local && local->join_state() == DeviceRecord::JOINED;
}

void ParticipantsManagerImpl::handleVolumeLevels(std::optional<int64_t> localLevel,
                                                 const std::map<std::string, int64_t>& remoteLevels) {
  if (auto local = participants_.local(); local && localLevel) local->setVolumeLevel(*localLevel);
  for (const auto& [id, level] : remoteLevels) {
    if (auto participant = lookUp(id)) {
      participant->setVolumeLevel(level);
    } else {
      EUK_LOG_ERROR("Ignoring volume event for unknown participant: %@", userData(id));
    }
  }
}

void ParticipantsManagerImpl::handleAudioMuteChanged(const std::string& participantID, bool isMuted) {
  if (!isLocalDeviceJoined()) return;
  auto participant = lookUp(participantID);
  if (!participant || participant->isAudioMuted() == isMuted) return;
  EUK_LOG_INFO("ParticipantsManager: ID %@ audio muted changed to %@", userData(participantID), boolText(isMuted));
  participant->setIsAudioMuted(isMuted);
  if (participant->isLocal()) joiningLocalParticipant_->setIsAudioMuted(isMuted);
  updateLoudestParticipant();
  scheduleCompositionUpdate();
}

void ParticipantsManagerImpl::handleVideoMuteChanged(const std::string& participantID, bool isMuted) {
  if (!isLocalDeviceJoined()) return;
  auto participant = lookUp(participantID);
  if (!participant || participant->isVideoMuted() == isMuted) return;
  EUK_LOG_INFO("ParticipantsManager: ID %@ video mute changed to %@", userData(participantID), boolText(isMuted));
  participant->setIsVideoMuted(isMuted);
  participants_.updatePartition(participant);
  if (participant->isLocal()) joiningLocalParticipant_->setIsVideoMuted(isMuted);
  scheduleCompositionUpdate();
}

void ParticipantsManagerImpl::handleVideoCroppableChanged(const std::string& participantID, bool isCroppable) {
  auto participant = lookUp(participantID);
  if (!participant) return;
  const bool isUncroppable = participant->has(ParticipantRole::uncroppable);
  if (isCroppable != isUncroppable) return;
  EUK_LOG_INFO("ParticipantsManager: ID %@ croppable changed to %@", userData(participantID), boolText(isCroppable));
  if (isCroppable) {
    participant->removeRole(ParticipantRole::uncroppable);
  } else {
    participant->addRole(ParticipantRole::uncroppable);
  }
}

void ParticipantsManagerImpl::handleLocalVideoState(bool isMuted, const std::string& description) {
  if (isLocalDeviceJoined()) return;
  joiningLocalParticipant_->setIsVideoMuted(isMuted);
  if (auto local = participants_.local()) {
    EUK_LOG_INFO("ParticipantsManager: Local video feed state changed to %@", description);
    local->setIsVideoMuted(isMuted);
  }
}

void ParticipantsManagerImpl::handleLocalAudioState(bool isAudioEnabled) {
  if (isLocalDeviceJoined()) return;
  joiningLocalParticipant_->setIsAudioMuted(!isAudioEnabled);
  if (auto local = participants_.local()) {
    EUK_LOG_INFO("ParticipantsManager: Local audio enabled state changed to %@", boolText(isAudioEnabled));
    local->setIsAudioMuted(!isAudioEnabled);
  }
}

ParticipantsManagerImpl::LoudestPublisher ParticipantsManagerImpl::loudestParticipant() {
  if (!loudestParticipant_) {
    // Nobody speaking is shown at once; speakers at most every 1.5 s.
    auto nobody = vantrel::filter(loudestParticipantPublisher_, [](const ParticipantRef& p) { return !p; });
    auto somebody = vantrel::filter(loudestParticipantPublisher_, [](const ParticipantRef& p) { return p != nullptr; });
    auto throttled = vantrel::throttle(somebody, vantrel::DispatchTimeInterval::milliseconds(kLoudestThrottleMilliseconds),
                                       vantrel::Scheduler::main(), vantrel::ThrottleBehavior::takeLast);
    loudestParticipant_ = vantrel::merge(nobody, throttled);
  }
  return loudestParticipant_;
}

void ParticipantsManagerImpl::updateLoudestParticipant() {
  auto local = participants_.local();
  ParticipantRef chosen;
  auto holder = participants_.participant(ParticipantRole::loudest);
  if (holder && !holder->isAudioMuted()) {
    chosen = (local && holder->volumeLevel() < local->volumeLevel()) ? ParticipantRef(local) : ParticipantRef(holder);
  } else if (local && !local->isAudioMuted()) {
    chosen = local;
  }
  loudestParticipantPublisher_->send(chosen);
}

void ParticipantsManagerImpl::handleLoudestRemoteParticipantChanged(const std::optional<std::string>& participantID) {
  EUK_LOG_INFO("ParticipantsManager: Received BOJTolvaneCallLoudestRemoteParticipantChangedEvent");
  if (!participantID) return;
  auto participant = lookUp(*participantID);
  if (participant && !participant->isAudioMuted()) {
    participants_.assignRole(ParticipantRole::loudest, *participantID);
    EUK_LOG_INFO("ParticipantsManager: setting loudest participant %@", userData(*participantID));
  } else {
    participants_.unassignRole(ParticipantRole::loudest);
  }
  updateLoudestParticipant();
  composition_ = ParticipantsComposition(participants_);
  managedPublisher_->throttle(std::make_shared<ParticipantsCompositionChangedEvent>(),
                              kLoudestCompositionThrottleSeconds);
}

std::optional<std::string> ParticipantsManagerImpl::requesterDisplayName(const std::string& requesterID) const {
  auto requester = lookUp(requesterID);
  if (!requester || !requester->displayName()) return std::nullopt;
  return requester->displayName()->text(ParticipantDisplayName::AnonymousCallerFormat::general, false);
}

void ParticipantsManagerImpl::handleRemoteAudioMuteRequestIfNeeded(const DeviceRecord& record) {
  const std::string& requester = record.audio_mute_request().by_meeting_device_id();
  if (requester.empty()) return;
  if (isLocalRecord(record) && deps_.avMuteState && deps_.avMuteState->isAudioEnabled()) {
    deps_.avMuteState->setIsAudioEnabledByUser(false);
    if (requester == record.meeting_device_id()) {
      EUK_LOG_INFO("ParticipantsManager: Local device was muted due to large meeting.");
      wasAudioAutoMuted_ = true;
      if (isClientSideAutoMuteVideoEnabled_) {
        publishUserAutoMutedEventIfNeeded();
      } else {
        publishManaged(std::make_shared<LocalParticipantWasMutedEvent>(LocalParticipantWasMutedEvent::LargeMeeting{}));
      }
    } else {
      EUK_LOG_INFO("ParticipantsManager: Local device was remote muted by deviceId %@.", userData(requester));
      publishManaged(std::make_shared<LocalParticipantWasMutedEvent>(
          LocalParticipantWasMutedEvent::RemoteParticipant{requesterDisplayName(requester)}));
    }
  }
  EUK_LOG_INFO("ParticipantsManager: Clearing remote audio mute request.");
  deps_.meeting->clearPendingRemoteMuteRequests();
}

void ParticipantsManagerImpl::handleRemoteAudioMuteRequestIfNeeded(const std::vector<DeviceRecordRef>& records) {
  DeviceRecordRef localRequest;
  std::vector<DeviceRecordRef> others;
  for (const DeviceRecordRef& record : records) {
    if (record->audio_mute_request().by_meeting_device_id().empty()) continue;
    if (isLocalRecord(*record)) {
      localRequest = record;
    } else {
      others.push_back(record);
    }
  }
  if (!localRequest) return;
  const std::string& requester = localRequest->audio_mute_request().by_meeting_device_id();
  int64_t mutedTogether = 0;
  for (const DeviceRecordRef& record : others) {
    if (record->audio_mute_request().by_meeting_device_id() == requester) ++mutedTogether;
  }
  if (mutedTogether == 0) {
    handleRemoteAudioMuteRequestIfNeeded(*localRequest);
    return;
  }
  EUK_LOG_INFO("ParticipantsManager: Local device was muted by bulk mute request.");
  if (deps_.avMuteState && deps_.avMuteState->isAudioEnabled()) {
    deps_.avMuteState->setIsAudioEnabledByUser(false);
    publishManaged(std::make_shared<LocalParticipantWasMutedEvent>(
        LocalParticipantWasMutedEvent::BulkMute{requesterDisplayName(requester), mutedTogether}));
  }
  EUK_LOG_INFO("ParticipantsManager: Clearing remote audio mute request.");
  deps_.meeting->clearPendingRemoteMuteRequests();
}

void ParticipantsManagerImpl::maybeAutoMuteVideo() {
  if (!isClientSideAutoMuteVideoEnabled_ || !deps_.meeting->areCollectionsLoaded()) return;
  if (participantsAndViewersCount() < autoMuteVideoParticipantCountThreshold_) return;
  if (!deps_.avMuteState || deps_.avMuteState->isVideoMuted()) return;
  EUK_LOG_INFO("ParticipantsManager: Joined a large meeting, auto muting video.");
  deps_.avMuteState->muteVideoChosenByUser();
  wasVideoAutoMuted_ = true;
}

void ParticipantsManagerImpl::publishUserAutoMutedEventIfNeeded() {
  if (!isClientSideAutoMuteVideoEnabled_ || !deps_.meeting->areCollectionsLoaded() || !meetingJoined_ ||
      !avAutoMutedEventAdded_) {
    return;
  }
  publishManaged(std::make_shared<UserAutoMutedEvent>(wasAudioAutoMuted_, wasVideoAutoMuted_));
}

void ParticipantsManagerImpl::publishAutoMuteEventsIfNeeded() {
  if (!isClientSideAutoMuteVideoEnabled_) {
    if (wasAudioAutoMuted_) {
      publishManaged(std::make_shared<LocalParticipantWasMutedEvent>(LocalParticipantWasMutedEvent::LargeMeeting{}));
    }
    return;
  }
  avAutoMutedEventAdded_ = true;
  maybeAutoMuteVideo();
  publishUserAutoMutedEventIfNeeded();
}
