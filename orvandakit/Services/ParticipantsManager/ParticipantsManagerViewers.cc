// Passive viewers, livestream viewers and room pairing.

#include "app/Logging/EUKLog.h"
#include "orvandakit/Services/InCall/InCallAssert.h"
#include "orvandakit/Services/MeetingSpaceMonitor/MeetingSpaceMonitor.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerEvents.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerImpl.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerLogging.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerRecords.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"

using participants_manager_logging::userData;
namespace records = participants_manager_records;

int64_t ParticipantsManagerImpl::remotePassiveViewerCount() const {
  if (!isViewerMeetingsEnabled() || !deps_.meetingSpaceMonitor || !deps_.meetingSpaceMonitor->meetingSpace()) {
    return 0;
  }
  auto local = participants_.local();
  if (!local) return 0;
  DeviceRecordRef localDevice = deps_.meeting->localDevice();
  if (local->isPassiveViewer() && localDevice && localDevice->joined()) {
    return std::max<int64_t>(passiveViewerCount_ - 1, 0);
  }
  return std::max<int64_t>(passiveViewerCount_, 0);
}

void ParticipantsManagerImpl::checkForPassiveViewerRoleChanges(const std::vector<DeviceRecordRef>& records) {
  bool localChanged = false;
  for (const DeviceRecordRef& record : records) {
    const std::string& id = record->meeting_device_id();
    const MeetingRole role = records::meetingRole(*record);
    auto participant = lookUp(id);
    if (!participant) {
      if (remotePassiveViewerIDs_.contains(id) && role == MeetingRole::contributor && record->joined()) {
        EUK_LOG_INFO("ParticipantsManager: remote passive viewer -> contributor");
        // Known as a viewer no longer, so that the join is not refused.
        remotePassiveViewerIDs_.erase(id);
        handleDeviceJoined(*record);
        scheduleCompositionUpdate();
      }
      continue;
    }
    if (!participant->isLocal()) {
      if (!participant->isPassiveViewer() && role == MeetingRole::viewer && record->joined()) {
        EUK_LOG_INFO("ParticipantsManager: remote contributor -> passive viewer");
        remotePassiveViewerIDs_.insert(id);
        handleLeave(participant, records::leftReason(*record));
      }
      continue;
    }
    if (participant->isPassiveViewer() && role == MeetingRole::contributor) {
      EUK_LOG_INFO("ParticipantsManager: local passive viewer -> contributor");
      participants_.unmarkPassiveViewer(participant);
      participant->setMeetingRole(role);
      participant->setDidTransitionToContributor(records::didTransitionToContributor(*record));
      setPassiveViewerCount(passiveViewerCount_ - 1);
      localChanged = true;
    } else if (!participant->isPassiveViewer() && role == MeetingRole::viewer) {
      EUK_LOG_INFO("ParticipantsManager: local contributor -> passive viewer");
      participants_.markPassiveViewer(participant);
      participant->setMeetingRole(role);
      participant->setDidTransitionToContributor(records::didTransitionToContributor(*record));
      participant->removeRole(ParticipantRole::pinned);
      participants_.updatePinned(participant);
      if (participant->isFullScreen()) participants_.unassignRole(ParticipantRole::fullScreen);
      setPassiveViewerCount(passiveViewerCount_ + 1);
      localChanged = true;
    }
  }
  if (!localChanged) return;
  auto local = participants_.local();
  publishManaged(std::make_shared<LocalParticipantPassiveViewerRoleChangedEvent>(local && local->isPassiveViewer()));
  scheduleCompositionUpdate();
}

// ---- Livestream ----

std::optional<std::vector<int64_t>> ParticipantsManagerImpl::livestreamTiles() const {
  auto assignments = deps_.meeting->videoAssignmentTiles();
  if (assignments.empty()) return std::nullopt;
  if (assignments.size() > 1) {
    IN_CALL_RESUMABLE_ASSERT("There can at most be one video assignment!");
    return std::nullopt;
  }
  return assignments.front();
}

std::vector<std::string> ParticipantsManagerImpl::livestreamTileParticipantIDs() const {
  std::vector<std::string> ids;
  if (auto tiles = livestreamTiles()) {
    for (int64_t tile : *tiles) ids.push_back(std::to_string(tile));
  }
  return ids;
}

void ParticipantsManagerImpl::handleDisplayInfoAdded(const std::string& resourceID) {
  if (lookUp(resourceID)) return;
  auto ids = livestreamTileParticipantIDs();
  if (std::find(ids.begin(), ids.end(), resourceID) == ids.end()) return;
  auto info = deps_.meeting->displayInfo(resourceID);
  if (!info) return;
  if (handleLivestreamParticipantJoined(resourceID, *info)) publishCompositionChanged();
}

void ParticipantsManagerImpl::handleVideoAssignmentsChanged() {
  // Several assignments cannot be told apart: the current tiles stay, and
  // nobody is removed or announced as left because of them.
  if (deps_.meeting->videoAssignmentTiles().size() > 1) {
    livestreamTiles();
    return;
  }
  auto tileIDs = livestreamTileParticipantIDs();
  std::set<std::string> tiles(tileIDs.begin(), tileIDs.end());
  std::set<std::string> current;
  for (const auto& participant : participants_.remote()) current.insert(participant->id());
  bool changed = false;
  for (const std::string& id : tiles) {
    if (current.contains(id)) continue;
    if (auto info = deps_.meeting->displayInfo(id)) changed = handleLivestreamParticipantJoined(id, *info) || changed;
  }
  for (const std::string& id : current) {
    if (tiles.contains(id)) continue;
    handleLeave(lookUp(id), ParticipantLeftReason::userEnded);
    changed = true;
  }
  if (changed) publishCompositionChanged();
}

bool ParticipantsManagerImpl::handleLivestreamParticipantJoined(const std::string& participantID,
                                                                const participants_manager_deps::DisplayInfo& info) {
  ParticipantImpl::Arguments a;
  a.id = participantID;
  a.displayName = std::make_shared<ParticipantDisplayName>(ParticipantDisplayName::ParticipantName{info.displayName});
  a.isAudioMuted = deps_.meeting->isParticipantMuted(participantID, 0);
  a.isVideoMuted = deps_.meeting->isParticipantMuted(participantID, 1);
  a.isMicrophoneAccessAuthorized = deps_.permissionManager && deps_.permissionManager->isMicrophoneAuthorized();
  a.isJoinViewerEnabledMeetingEnabled = isViewerMeetingsEnabled();
  a.isJoiningAsPassiveViewerEnabled = deps_.experiments && deps_.experiments->isJoiningAsPassiveViewerEnabled();
  a.clientType = ParticipantClientType::unspecified;
  a.meetingRole = MeetingRole::contributor;
  a.avatarURL = info.avatarURL;
  auto participant = std::make_shared<ParticipantImpl>(std::move(a));
  if (!addParticipant(participant)) return false;
  EUK_LOG_INFO("ParticipantsManager: Joined livesetream participant with id %@", userData(participantID));
  publishManaged(std::make_shared<ParticipantJoinedEvent>(participant));
  publishManaged(std::make_shared<ParticipantsAndViewersCountChangedEvent>(participantsAndViewersCount()));
  return true;
}

void ParticipantsManagerImpl::handleParticipantsChanged(const std::string& resourceID) {
  auto count = deps_.meeting->viewerParticipantCount(resourceID);
  if (!count) return;
  EUK_LOG_INFO("ParticipantsManager: Livestream participant count changed to %@", std::to_string(*count));
  deps_.meeting->requestVideoLayout();
}

// ---- Pairing ----

void ParticipantsManagerImpl::applyPairingOnAdd(const ParticipantImplRef& participant) {
  std::vector<ParticipantRef> changed;
  if (participant->hasPairedRoomDevice()) {
    changed.push_back(participant);
    if (auto room = lookUp(*participant->pairedRoomDeviceID())) {
      auto children = room->childParticipantIDs();
      children.insert(participant->id());
      room->setChildParticipantIDs(children);
      updateLocalPairedRoomRole(participant);
      changed.push_back(room);
    } else {
      deferPairingStateAssignment(participant);
    }
  }
  auto deferred = deferredPairingStateAssignments_.find(participant->id());
  if (deferred != deferredPairingStateAssignments_.end()) {
    changed.push_back(participant);
    for (const std::string& childID : deferred->second.childDeviceIDs) {
      auto child = lookUp(childID);
      if (!child) continue;
      auto children = participant->childParticipantIDs();
      children.insert(childID);
      participant->setChildParticipantIDs(children);
      if (child->isLocal()) {
        if (child->hasPairedRoomDevice()) {
          participants_.assignRole(ParticipantRole::localPairedRoom, *child->pairedRoomDeviceID());
        } else {
          participants_.unassignRole(ParticipantRole::localPairedRoom);
        }
      }
      changed.push_back(child);
    }
    deferredPairingStateAssignments_.erase(deferred);
  }
  if (!changed.empty()) publishEvent(std::make_shared<ParticipantsPairingStateChangedEvent>(changed));
}

void ParticipantsManagerImpl::deferPairingStateAssignment(const ParticipantImplRef& participant) {
  if (!participant->hasPairedRoomDevice()) return;
  const std::string roomID = *participant->pairedRoomDeviceID();
  if (lookUp(roomID)) return;
  auto& assignment = deferredPairingStateAssignments_[roomID];
  assignment.roomID = roomID;
  assignment.childDeviceIDs.insert(participant->id());
}

void ParticipantsManagerImpl::updateLocalPairedRoomRole(const ParticipantImplRef& participant) {
  if (!participant->isLocal()) return;
  if (participant->hasPairedRoomDevice()) {
    participants_.assignRole(ParticipantRole::localPairedRoom, *participant->pairedRoomDeviceID());
  } else {
    participants_.unassignRole(ParticipantRole::localPairedRoom);
  }
}

void ParticipantsManagerImpl::updatePairingState(const std::vector<DeviceRecordRef>& records) {
  std::map<std::string, ParticipantRef> changed;
  for (const DeviceRecordRef& record : records) {
    auto participant = lookUp(record->meeting_device_id());
    if (!participant) continue;
    const std::string before = participant->pairedRoomDeviceID().value_or("");
    const std::string& after = record->paired_room_device_id();
    if (before == after) continue;
    changed[participant->id()] = participant;
    if (!before.empty()) {
      if (auto room = lookUp(before)) {
        auto children = room->childParticipantIDs();
        children.erase(participant->id());
        room->setChildParticipantIDs(children);
        changed[room->id()] = room;
      }
    }
    if (!after.empty()) {
      if (auto room = lookUp(after)) {
        auto children = room->childParticipantIDs();
        children.insert(participant->id());
        room->setChildParticipantIDs(children);
        changed[room->id()] = room;
      }
    }
    participant->setPairedRoomDeviceID(after);
    updateLocalPairedRoomRole(participant);
  }
  if (changed.empty()) return;
  std::vector<ParticipantRef> participants;
  for (const auto& [id, participant] : changed) participants.push_back(participant);
  publishEvent(std::make_shared<ParticipantsPairingStateChangedEvent>(participants));
  participants_.invalidatePrioritized();
  publishCompositionChanged();
}
