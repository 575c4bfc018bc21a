// Presentation and automatic pinning, raised hands, host and away state.

#include "app/Logging/EUKLog.h"
#include "orvandakit/Services/InCall/InCallAssert.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerEvents.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerImpl.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerLogging.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerRecords.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"

using participants_manager_logging::userData;

namespace {

constexpr int32_t kImpressionAutoPinnedWithOthers = 8919;
constexpr int32_t kImpressionAutoPinned = 7643;

}  // namespace

void ParticipantsManagerImpl::handleMeetingSpaceEvent(const char* logLine) {
  EUK_LOG_INFO("%@", std::string(logLine));
  ParticipantRef previous = participants_.participant(ParticipantRole::presenting);
  if (!updatePresentingParticipant()) return;
  ParticipantRef current = participants_.participant(ParticipantRole::presenting);
  publishManaged(std::make_shared<PresentingParticipantChangedEvent>(previous, current));
  publishCompositionChanged();
}

bool ParticipantsManagerImpl::updatePresentingParticipant() {
  std::optional<std::string> presenterID = deps_.meeting->presenterDeviceID();
  if (!presenterID) return false;
  if (!presenterID->empty()) {
    const std::string& id = *presenterID;
    EUK_LOG_INFO("ParticipantsManager: Presentation started by: %@", userData(id));
    auto holder = participants_.participant(ParticipantRole::presenting);
    if (holder && holder->isPinned() && holder->id() != id) {
      EUK_LOG_INFO("ParticipantsManager: unpinning previous presenter: %@", userData(holder->id()));
      reportUnpinImpression(*holder, false);
      unpin(holder);
    }
    if (auto presenter = lookUp(id)) autoPinPresentingParticipant(presenter);
    return participants_.assignRole(ParticipantRole::presenting, id);
  }
  EUK_LOG_INFO("ParticipantsManager: No presentation in progress");
  if (auto holder = participants_.participant(ParticipantRole::presenting)) autoPinPresentingParticipant(holder);
  return participants_.unassignRole(ParticipantRole::presenting);
}

void ParticipantsManagerImpl::autoPinPresentingParticipant(const ParticipantImplRef& participant) {
  if (!participant || participant->isLocal() || participant->isPinned()) return;
  if (!canPinParticipant()) {
    auto pinned = participants_.pinned();
    auto last = pinned.back();
    EUK_LOG_INFO("ParticipantsManager: Auto-unpinning last pinned participant");
    last->removeRole(ParticipantRole::pinned);
    participants_.updatePinned(last);
    reportUnpinImpression(*last, false);
  }
  EUK_LOG_INFO("ParticipantsManager: Auto-pinning presenting participant");
  pin(participant);
  const int64_t pinnedCount = static_cast<int64_t>(participants_.pinned().size());
  if (pinnedCount > 1) reportImpression(kImpressionAutoPinnedWithOthers);
  reportImpression(kImpressionAutoPinned, pinnedCount);
}

void ParticipantsManagerImpl::handleHandRaiseEvent(
    const std::vector<std::shared_ptr<const google::protobuf::Message>>& resources, bool deleted) {
  EUK_LOG_INFO("%@", std::string(deleted ? "ParticipantsManager: Received WDFCollectionResourcesDeletedEvent."
                                         : "ParticipantsManager: Received WDFCollectionResourcesAddedEvent."));
  for (const auto& resource : resources) {
    auto handRaise = std::dynamic_pointer_cast<const zintra::rtc::meetings::v1::HandRaise>(resource);
    if (!handRaise) {
      IN_CALL_RESUMABLE_ASSERT("Unable to cast the event resource to FEKHandRaise type.");
      continue;
    }
    const std::string& id = handRaise->meeting_device_id();
    updateHandRaiseStatusForParticipant(id);
    if (!deleted) continue;
    auto participant = lookUp(id);
    if (!participant || !participant->isLocal()) continue;
    // The user's own lowering is not the host's: no "host lowered your hand".
    if (isOwnHandLoweringPending_) {
      isOwnHandLoweringPending_ = false;
      continue;
    }
    publishEvent(std::make_shared<ModeratorLoweredLocalParticipantHandEvent>());
  }
}

void ParticipantsManagerImpl::updateHandRaiseStatusForParticipant(const std::string& participantID) {
  auto participant = lookUp(participantID);
  if (!participant) {
    EUK_LOG_ERROR("ParticipantsManager: Unable to retrieve participant for device id: %@.", userData(participantID));
    return;
  }
  const bool raised = deps_.meeting->handRaiseDate(participantID).has_value();
  if (raised == participant->hasHandRaisedRole()) return;
  if (raised) {
    participant->addRole(ParticipantRole::handRaised);
  } else {
    participant->removeRole(ParticipantRole::handRaised);
  }
  participants_.updateHandRaised(participant);
  publishParticipantsCompositionChangedEventIfNeeded();
  publishEvent(std::make_shared<ParticipantHandRaiseStatusChangedEvent>(participant));
}

void ParticipantsManagerImpl::updateCohostStatus(const std::vector<DeviceRecordRef>& records) {
  std::set<std::string> promoted, demoted;
  const bool byMeetingRole = deps_.experiments && deps_.experiments->isJoiningAsPassiveViewerEnabled();
  for (const DeviceRecordRef& record : records) {
    auto participant = lookUp(record->meeting_device_id());
    if (!participant) continue;
    const bool wasHost = participant->isHost();
    const MeetingRole role = participants_manager_records::meetingRole(*record);
    const bool isHost = byMeetingRole ? (role == MeetingRole::host || role == MeetingRole::cohost) : record->host();
    if (isHost == wasHost) continue;
    (isHost ? promoted : demoted).insert(participant->id());
    participant->setMeetingRole(role);
  }
  if (promoted.empty() && demoted.empty()) return;
  publishEvent(std::make_shared<ParticipantsCohostStatusChangedEvent>(promoted, demoted));
}

void ParticipantsManagerImpl::updateParticipationState(const std::vector<DeviceRecordRef>& records) {
  for (const DeviceRecordRef& record : records) {
    auto participant = lookUp(record->meeting_device_id());
    if (!participant) continue;
    const bool away = record->participation_state() == 2;
    if (away == participant->isAway()) continue;
    if (away) {
      participant->addRole(ParticipantRole::away);
    } else {
      participant->removeRole(ParticipantRole::away);
    }
    publishEvent(std::make_shared<ParticipantParticipationStateChangedEvent>(participant));
  }
}
