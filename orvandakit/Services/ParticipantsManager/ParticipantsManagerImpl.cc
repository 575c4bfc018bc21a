#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerImpl.h"

#include <algorithm>

#include "app/Logging/EUKLog.h"
#include "orvandakit/Common/Localization/LocalizedString.h"
#include "orvandakit/Services/AudioVideo/AVMuteStateEvents.h"
#include "orvandakit/Services/CallContextService/CallExperiments.h"
#include "orvandakit/Services/ImpressionService/ImpressionService.h"
#include "orvandakit/Services/MeetingSpaceMonitor/MeetingSpaceMonitor.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerEvents.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerLogging.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerRecords.h"
#include "platform/dispatch/DispatchQueue.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"
#include "tolvaneskit/Call/BOJTolvaneCallEvents.h"
#include "voskkit/Signaling/Collections/WDFCollectionEvents.h"
#include "voskkit/Signaling/WDFCollections.h"
#include "voskkit/Values/WDFMeetingEvents.h"

using participants_manager_logging::userData;
namespace records = participants_manager_records;

namespace {

constexpr int32_t kLatencyMarkFirstRemoteParticipant = 883;
constexpr int32_t kTracerSectionFirstRemoteParticipant = 5;
constexpr int32_t kImpressionJoinedAsPassiveViewer = 9975;
constexpr int64_t kMinimumPrioritizedLimit = 17;
constexpr int64_t kLargeMeetingCount = 5;

const char* reasonName(std::optional<ParticipantLeftReason> reason) {
  if (!reason) return "nil";
  switch (*reason) {
    case ParticipantLeftReason::userEnded: return "userEnded";
    case ParticipantLeftReason::ejected: return "ejected";
    case ParticipantLeftReason::unknown: return "unknown";
  }
  return "unknown";
}

}  // namespace

std::shared_ptr<ParticipantsManagerImpl> ParticipantsManagerImpl::create(Dependencies dependencies) {
  auto manager = std::shared_ptr<ParticipantsManagerImpl>(new ParticipantsManagerImpl(std::move(dependencies)));
  manager->managedPublisher_ = std::make_shared<ManagedEventPublisher>(
      std::weak_ptr<PSPublisher>(std::static_pointer_cast<PSObject>(manager)),
      platform::dispatch::kRunLoopCommonModes, manager->deps_.registry);
  manager->loadJoinedDevices();
  manager->subscribeToEvents();
  if (manager->isViewerMeetingsEnabled() && manager->deps_.meetingSpaceMonitor) {
    if (auto space = manager->deps_.meetingSpaceMonitor->meetingSpace()) {
      // Stored directly: construction announces nothing.
      manager->passiveViewerCount_ = space->viewerCount();
    }
  }
  return manager;
}

ParticipantsManagerImpl::ParticipantsManagerImpl(Dependencies dependencies)
    : deps_(std::move(dependencies)),
      isClientSideAutoMuteVideoEnabled_(deps_.callExperiments && deps_.callExperiments->isAutoMuteVideoEnabled()),
      autoMuteVideoParticipantCountThreshold_(
          deps_.callExperiments ? deps_.callExperiments->autoMuteVideoParticipantCountThreshold() : 0),
      loudestParticipantPublisher_(std::make_shared<vantrel::PassthroughSubject<ParticipantRef>>()),
      participants_(std::max(deps_.callExperiments ? deps_.callExperiments->maxTileCount() : 0,
                             kMinimumPrioritizedLimit),
                    deps_.experiments && deps_.experiments->isPairingV1Enabled()) {
  ParticipantImpl::Arguments a;
  a.id = "JoiningLocalParticipantID";
  a.displayName = std::make_shared<ParticipantDisplayName>(
      ParticipantDisplayName::ParticipantName{orvandakit::localizedString("you", "You")});
  a.tumoID = deps_.accountIdentifier;
  a.isLocal = true;
  a.isAudioMuted = deps_.avMuteState && !deps_.avMuteState->isAudioEnabled();
  a.isVideoMuted = deps_.avMuteState && deps_.avMuteState->isVideoMuted();
  a.isMicrophoneAccessAuthorized = deps_.permissionManager && deps_.permissionManager->isMicrophoneAuthorized();
  a.isJoinViewerEnabledMeetingEnabled = isViewerMeetingsEnabled();
  a.isJoiningAsPassiveViewerEnabled = deps_.experiments && deps_.experiments->isJoiningAsPassiveViewerEnabled();
  a.clientType = ParticipantClientType::mobile;
  a.meetingRole = MeetingRole::contributor;
  joiningLocalParticipant_ = std::make_shared<ParticipantImpl>(std::move(a));
}

ParticipantsManagerImpl::~ParticipantsManagerImpl() { EUK_LOG_INFO("ParticipantsManager deinit."); }

// ---- Construction ----

void ParticipantsManagerImpl::loadJoinedDevices() {
  for (const DeviceRecordRef& record : deps_.meeting->joinedDevices()) {
    if (record) addParticipant(makeParticipant(*record));
  }
  updatePresentingParticipant();
  composition_ = ParticipantsComposition(participants_);
}

template <class Event, class Handler>
void ParticipantsManagerImpl::subscribe(const std::shared_ptr<PSPublisher>& publisher, Handler handler) {
  if (!publisher) return;
  // The bus holds the subscriber weakly: nothing reaches a released manager.
  publisher->addSubscriber<Event>(std::static_pointer_cast<PSObject>(shared_from_this()),
                                  [handler](PSObject& subscriber, const Event& event) {
                                    handler(static_cast<ParticipantsManagerImpl&>(subscriber), event);
                                  });
}

void ParticipantsManagerImpl::subscribeToEvents() {
  using Self = ParticipantsManagerImpl;
  const auto& meeting = deps_.meeting;
  auto meetingPublisher = meeting->meetingPublisher();
  subscribe<BOJTolvaneCallVolumeLevelsUpdatedEvent>(meetingPublisher, [](Self& m, const auto& e) {
    std::map<std::string, int64_t> remote;
    for (const auto& [id, level] : e.remoteVolumeLevels()) remote[id] = static_cast<int64_t>(level);
    m.handleVolumeLevels(static_cast<int64_t>(e.localVolumeLevel()), remote);
  });
  subscribe<BOJTolvaneCallAudioMuteStateChangedEvent>(
      meetingPublisher, [](Self& m, const auto& e) { m.handleAudioMuteChanged(e.targetParticipantID(), e.isMuted()); });
  subscribe<BOJTolvaneCallVideoMuteStateChangedEvent>(
      meetingPublisher, [](Self& m, const auto& e) { m.handleVideoMuteChanged(e.targetParticipantID(), e.isMuted()); });
  subscribe<BOJTolvaneCallVideoCroppableChangedEvent>(meetingPublisher, [](Self& m, const auto& e) {
    m.handleVideoCroppableChanged(e.participantID(), e.isCroppable());
  });
  subscribe<WDFMeetingJoinedEvent>(meetingPublisher, [](Self& m, const auto&) { m.handleMeetingJoined(); });
  subscribe<WDFCollectionsInitialSyncCompleteEvent>(meeting->collectionsPublisher(),
                                                    [](Self& m, const auto&) { m.handleInitialSync(); });
  subscribe<BOJTolvaneCallLoudestRemoteParticipantChangedEvent>(meetingPublisher, [](Self& m, const auto& e) {
    const std::string& id = e.loudestRemoteParticipantID();
    m.handleLoudestRemoteParticipantChanged(id.empty() ? std::nullopt : std::optional<std::string>(id));
  });
  auto space = meeting->spaceCollection();
  subscribe<WDFCollectionResourcesAddedEvent>(space, [](Self& m, const auto&) {
    m.handleMeetingSpaceEvent("ParticipantsManager: Received WDFCollectionResourcesAddedEvent");
  });
  subscribe<WDFMeetingSpaceResolvedEvent>(space, [](Self& m, const auto&) {
    m.handleMeetingSpaceEvent("ParticipantsManager: Received WDFMeetingSpaceResolvedEvent");
  });
  subscribe<WDFCollectionResourcesModifiedEvent>(space, [](Self& m, const auto&) {
    m.handleMeetingSpaceEvent("ParticipantsManager: Received WDFCollectionResourcesModifiedEvent");
  });
  auto devices = meeting->deviceCollection();
  subscribe<WDFDevicesJoinedEvent>(devices, [](Self& m, const WDFDevicesJoinedEvent& e) {
    EUK_LOG_INFO("ParticipantsManager: Received WDFDevicesJoinedEvent");
    if (e.resources().empty()) return;
    m.handleDevicesJoined(e.resourcesOfType<DeviceRecord>());
  });
  subscribe<WDFDevicesLeftEvent>(devices, [](Self& m, const WDFDevicesLeftEvent& e) {
    m.handleDevicesLeft(e.resourcesOfType<DeviceRecord>());
  });
  subscribe<WDFCollectionResourcesModifiedEvent>(devices, [](Self& m, const WDFCollectionResourcesModifiedEvent& e) {
    m.handleDevicesModified(e.resourcesOfType<DeviceRecord>());
  });
  if (deps_.avMuteState) {
    subscribe<VideoStateChangedEvent>(deps_.avMuteState, [](Self& m, const VideoStateChangedEvent& e) {
      m.handleLocalVideoState(!e.videoState().isUnmuted(), e.videoState().isUnmuted() ? "unmuted" : "muted");
    });
    subscribe<AudioStateChangedEvent>(deps_.avMuteState, [](Self& m, const AudioStateChangedEvent& e) {
      m.handleLocalAudioState(e.isAudioEnabled());
    });
  }
  auto hands = meeting->handRaiseCollection();
  subscribe<WDFCollectionResourcesAddedEvent>(
      hands, [](Self& m, const WDFCollectionResourcesAddedEvent& e) { m.handleHandRaiseEvent(e.resources(), false); });
  subscribe<WDFCollectionResourcesDeletedEvent>(
      hands, [](Self& m, const WDFCollectionResourcesDeletedEvent& e) { m.handleHandRaiseEvent(e.resources(), true); });
  if (deps_.meetingSpaceMonitor) {
    subscribe<MeetingSpaceUpdatedEvent>(deps_.meetingSpaceMonitor, [](Self& m, const MeetingSpaceUpdatedEvent&) {
      EUK_LOG_INFO("ParticipantsManager: Received a MeetingSpaceUpdatedEvent");
      if (!m.isViewerMeetingsEnabled()) return;
      if (auto spaceNow = m.deps_.meetingSpaceMonitor->meetingSpace()) m.setPassiveViewerCount(spaceNow->viewerCount());
    });
  }
  if (deps_.experiments && deps_.experiments->isVoskLiveEnabled()) {
    subscribe<WDFViewerResourceAddedEvent>(meeting->displayInfoCollection(), [](Self& m, const auto& e) {
      m.handleDisplayInfoAdded(e.resourceID());
    });
    subscribe<WDFViewerResourceEvent>(meeting->videoAssignmentCollection(),
                                      [](Self& m, const auto&) { m.handleVideoAssignmentsChanged(); });
    subscribe<WDFViewerResourceEvent>(meeting->viewerParticipantsCollection(),
                                      [](Self& m, const auto& e) { m.handleParticipantsChanged(e.resourceID()); });
  }
}

// ---- Participants from records ----

ParticipantImplRef ParticipantsManagerImpl::makeParticipant(const DeviceRecord& record) const {
  ParticipantImpl::Arguments a;
  a.id = record.meeting_device_id();
  a.displayName = std::make_shared<ParticipantDisplayName>(records::displayName(record));
  a.isLocal = isLocalRecord(record);
  if (a.isLocal && record.join_state() != DeviceRecord::JOINED && deps_.avMuteState) {
    a.isAudioMuted = !deps_.avMuteState->isAudioEnabled();
    a.isVideoMuted = deps_.avMuteState->isVideoMuted();
  } else {
    a.isAudioMuted = deps_.meeting->isParticipantMuted(a.id, 0);
    a.isVideoMuted = deps_.meeting->isParticipantMuted(a.id, 1);
  }
  a.isMicrophoneAccessAuthorized = deps_.permissionManager && deps_.permissionManager->isMicrophoneAuthorized();
  a.isJoinViewerEnabledMeetingEnabled = isViewerMeetingsEnabled();
  a.isJoiningAsPassiveViewerEnabled = deps_.experiments && deps_.experiments->isJoiningAsPassiveViewerEnabled();
  a.clientType = records::clientType(record);
  a.meetingRole = records::meetingRole(record);
  a.isHandRaised = deps_.meeting->handRaiseDate(a.id).has_value();
  a.isAway = record.participation_state() == 2;
  a.participationMode = record.participation_mode() == 2 ? ParticipationMode::companion : ParticipationMode::fullCall;
  if (!record.avatar_url().empty()) a.avatarURL = record.avatar_url();
  if (!record.given_name().empty()) a.givenName = record.given_name();
  a.pronouns = records::pronouns(record);
  a.pairedRoomDeviceID = record.paired_room_device_id();
  a.didTransitionToContributor = records::didTransitionToContributor(record);
  a.isPairable = records::isPairable(record);
  a.isPresentation = record.is_presentation();
  return std::make_shared<ParticipantImpl>(std::move(a));
}

ParticipantRef ParticipantsManagerImpl::addParticipant(const ParticipantImplRef& participant) {
  if (!participant) return nullptr;
  if (participant->isLocal()) {
    joiningLocalParticipant_->setIsAudioMuted(participant->isAudioMuted());
    joiningLocalParticipant_->setIsVideoMuted(participant->isVideoMuted());
  }
  if (!deps_.meeting->isVideoCroppable(participant->id())) participant->addRole(ParticipantRole::uncroppable);
  if (deps_.experiments && deps_.experiments->isPairingV1Enabled()) applyPairingOnAdd(participant);
  if (!participant->isLocal() && participant->isPassiveViewer()) {
    remotePassiveViewerIDs_.insert(participant->id());
    if (passiveViewerCount_ == 0) setPassiveViewerCount(1);
    return nullptr;
  }
  if (participant->isLocal() && participants_.local()) return nullptr;
  const bool hasPronouns =
      deps_.callExperiments && deps_.callExperiments->arePronounsMilestone1Enabled() && participant->hasPronouns();
  if (participant->isLocal()) {
    didLocalParticipantHavePronouns_ = hasPronouns;
  } else {
    didAtLeastOneRemoteParticipantHavePronouns_ = didAtLeastOneRemoteParticipantHavePronouns_ || hasPronouns;
  }
  const bool isFirstRemote = !participant->isLocal() && participants_.remote().empty();
  // The collection refuses an empty or known id; then nothing else changes.
  if (!participants_.add(participant)) return nullptr;
  if (isFirstRemote) {
    if (deps_.latencyMarkReporter) deps_.latencyMarkReporter->addLatencyMark(kLatencyMarkFirstRemoteParticipant);
    deps_.meeting->endTracerSection(kTracerSectionFirstRemoteParticipant);
  }
  EUK_LOG_INFO("ParticipantsManager: participant joined %@", userData(participant->id()));
  if (alwaysLonely_ && remoteParticipantsAndViewersCount() > 0) alwaysLonely_ = false;
  participantsAndViewersCountMax_ = std::max(participantsAndViewersCountMax_, participantsAndViewersCount());
  if (!hasBecomeLargeAlready_ && participantsAndViewersCountMax_ > kLargeMeetingCount) {
    publishManaged(std::make_shared<MeetingBecameLargeEvent>());
    hasBecomeLargeAlready_ = true;
  }
  return participant;
}

void ParticipantsManagerImpl::handleDeviceJoined(const DeviceRecord& record) {
  auto participant = makeParticipant(record);
  if (addParticipant(participant)) {
    updateHandRaiseStatusForParticipant(participant->id());
    if (participant->isPresenting()) autoPinPresentingParticipant(participant);
    if (participant->isLocal() && participant->isPassiveViewer()) reportImpression(kImpressionJoinedAsPassiveViewer);
    publishManaged(std::make_shared<ParticipantJoinedEvent>(participant));
    publishManaged(std::make_shared<ParticipantsAndViewersCountChangedEvent>(participantsAndViewersCount()));
  }
  if (isLocalRecord(record)) {
    handleRemoteAudioMuteRequestIfNeeded(record);
    if (isClientSideAutoMuteVideoEnabled_) {
      meetingJoined_ = true;
      maybeAutoMuteVideo();
      publishUserAutoMutedEventIfNeeded();
    }
  }
}

void ParticipantsManagerImpl::handleDevicesJoined(const std::vector<DeviceRecordRef>& records) {
  for (const DeviceRecordRef& record : records) handleDeviceJoined(*record);
  publishCompositionChanged();
}

void ParticipantsManagerImpl::handleDevicesLeft(const std::vector<DeviceRecordRef>& records) {
  EUK_LOG_INFO("ParticipantsManager: Received WDFDevicesLeftEvent");
  for (const DeviceRecordRef& record : records) {
    if (auto participant = lookUp(record->meeting_device_id())) {
      handleLeave(participant, records::leftReason(*record));
    }
  }
}

void ParticipantsManagerImpl::handleDevicesModified(const std::vector<DeviceRecordRef>& records) {
  handleRemoteAudioMuteRequestIfNeeded(records);
  updateCohostStatus(records);
  if (deps_.callExperiments && deps_.callExperiments->areSignalsEnabled()) updateParticipationState(records);
  if (isViewerMeetingsEnabled()) checkForPassiveViewerRoleChanges(records);
  if (deps_.experiments && deps_.experiments->isPairingV1Enabled()) updatePairingState(records);
}

void ParticipantsManagerImpl::handleLeave(const ParticipantImplRef& participant,
                                          std::optional<ParticipantLeftReason> reason) {
  if (!participant) return;
  participant->setLeftReason(reason);
  const bool wasPresenting = participant->isPresenting();
  const bool wasLocalPairedRoom = participant->has(ParticipantRole::localPairedRoom);
  if (!participants_.removeParticipant(participant->id())) {
    remotePassiveViewerIDs_.erase(participant->id());
    return;
  }
  if (wasLocalPairedRoom && deps_.experiments && deps_.experiments->isRoomCheckInEnabled()) {
    publishEvent(std::make_shared<LocalPairedRoomLeftEvent>());
  }
  if (deps_.experiments && deps_.experiments->isPairingV1Enabled()) {
    std::vector<ParticipantRef> changed;
    for (const std::string& childID : participant->childParticipantIDs()) {
      if (auto child = lookUp(childID)) {
        child->setPairedRoomDeviceID(std::string());
        changed.push_back(child);
      }
    }
    if (participant->hasPairedRoomDevice()) {
      if (auto room = lookUp(*participant->pairedRoomDeviceID())) {
        auto children = room->childParticipantIDs();
        children.erase(participant->id());
        room->setChildParticipantIDs(children);
        changed.push_back(room);
      }
    }
    publishEvent(std::make_shared<ParticipantsPairingStateChangedEvent>(changed));
  }
  EUK_LOG_INFO("ParticipantsManager: participant left %@, %@", userData(participant->id()),
               std::string(reasonName(reason)));
  publishManaged(
      std::make_shared<ParticipantLeftEvent>(participant, reason.value_or(ParticipantLeftReason::unknown)));
  publishManaged(std::make_shared<ParticipantsAndViewersCountChangedEvent>(participantsAndViewersCount()));
  publishCompositionChanged();
  if (wasPresenting) publishManaged(std::make_shared<PresentingParticipantChangedEvent>(participant, nullptr));
  updateLoudestParticipant();
}

void ParticipantsManagerImpl::refreshLocalParticipant() {
  DeviceRecordRef record = deps_.meeting->localDevice();
  if (!record) return;
  if (auto local = participants_.local()) {
    local->setDisplayName(std::make_shared<ParticipantDisplayName>(records::displayName(*record)));
    local->setClientType(records::clientType(*record));
    local->setMeetingRole(records::meetingRole(*record));
    local->setParticipationMode(record->participation_mode() == 2 ? ParticipationMode::companion
                                                                  : ParticipationMode::fullCall);
    local->setAvatarURL(record->avatar_url().empty() ? std::nullopt : std::optional(record->avatar_url()));
    local->setGivenName(record->given_name().empty() ? std::nullopt : std::optional(record->given_name()));
    local->setPronouns(records::pronouns(*record));
    local->setPairedRoomDeviceID(record->paired_room_device_id());
    local->setDidTransitionToContributor(records::didTransitionToContributor(*record));
  } else {
    auto participant = makeParticipant(*record);
    if (addParticipant(participant)) {
      publishManaged(std::make_shared<ParticipantJoinedEvent>(participant));
      publishManaged(std::make_shared<ParticipantsAndViewersCountChangedEvent>(participantsAndViewersCount()));
      publishCompositionChanged();
    }
  }
  updateLoudestParticipant();
}

// ---- Counts ----

bool ParticipantsManagerImpl::isViewerMeetingsEnabled() const {
  return deps_.experiments && deps_.experiments->isJoinViewerEnabledMeetingEnabled();
}

int64_t ParticipantsManagerImpl::participantsAndViewersCount() const {
  return participants_.count() + (isViewerMeetingsEnabled() ? remotePassiveViewerCount() : 0);
}

int64_t ParticipantsManagerImpl::remoteParticipantsAndViewersCount() const {
  return static_cast<int64_t>(participants_.remote().size()) +
         (isViewerMeetingsEnabled() ? remotePassiveViewerCount() : 0);
}

bool ParticipantsManagerImpl::areAllRemoteParticipantsCompanions() const {
  auto remote = participants_.remote();
  return !remote.empty() && remote.size() == participants_.remoteCompanionParticipants().size();
}

std::vector<std::string> ParticipantsManagerImpl::participantAccountIDs() const {
  std::vector<std::string> ids;
  for (const auto& participant : participants_.remote()) {
    if (auto id = participant->tumoID(); id && !id->empty()) ids.push_back(*id);
  }
  return ids;
}

void ParticipantsManagerImpl::setPassiveViewerCount(int64_t count) {
  if (count == passiveViewerCount_) return;
  passiveViewerCount_ = count;
  publishManaged(std::make_shared<PassiveViewerCountChangedEvent>());
  participantsAndViewersCountMax_ = std::max(participantsAndViewersCountMax_, participantsAndViewersCount());
  if (!hasBecomeLargeAlready_ && participantsAndViewersCountMax_ > kLargeMeetingCount) {
    publishManaged(std::make_shared<MeetingBecameLargeEvent>());
    hasBecomeLargeAlready_ = true;
  }
  if (alwaysLonely_ && remoteParticipantsAndViewersCount() >= 1) alwaysLonely_ = false;
  publishManaged(std::make_shared<ParticipantsAndViewersCountChangedEvent>(participantsAndViewersCount()));
}

// ---- Composition ----

void ParticipantsManagerImpl::publishManaged(const PSEventRef& event) { managedPublisher_->publish(event); }

void ParticipantsManagerImpl::publishCompositionChanged() {
  composition_ = ParticipantsComposition(participants_);
  managedPublisher_->publishNow(std::make_shared<ParticipantsCompositionChangedEvent>());
}

void ParticipantsManagerImpl::scheduleCompositionUpdate() {
  if (isCompositionUpdateScheduled_) return;
  EUK_LOG_INFO("ParticipantsManager: scheduling composition update");
  isCompositionUpdateScheduled_ = true;
  platform::dispatch::DispatchQueue::main()->async([self = shared_from_this()] {
    self->isCompositionUpdateScheduled_ = false;
    self->publishParticipantsCompositionChangedEventIfNeeded();
  });
}

void ParticipantsManagerImpl::publishParticipantsCompositionChangedEventIfNeeded() {
  ParticipantsComposition previous = composition_;
  composition_ = ParticipantsComposition(participants_);
  if (composition_ == previous) return;
  EUK_LOG_INFO("ParticipantsManager: composition changed, publishing event");
  managedPublisher_->publishNow(std::make_shared<ParticipantsCompositionChangedEvent>());
}

// ---- Sync and join ----

void ParticipantsManagerImpl::handleInitialSync() {
  if (!deps_.meeting->areCollectionsLoaded()) return;
  publishEvent(std::make_shared<ParticipantsInitialSyncCompleteEvent>());
  if (auto collections = deps_.meeting->collectionsPublisher()) {
    collections->removeSubscriber(this, WDFCollectionsInitialSyncCompleteEvent::staticEventClass());
  }
}

void ParticipantsManagerImpl::handleMeetingJoined() {
  // From now on the call is the source of the local media state.
  if (deps_.avMuteState) deps_.avMuteState->removeSubscriber(this);
  std::vector<ParticipantImplRef> all = participants_.remote();
  if (auto local = participants_.local()) all.push_back(local);
  for (const auto& participant : all) {
    participant->setIsAudioMuted(deps_.meeting->isParticipantMuted(participant->id(), 0));
    participant->setIsVideoMuted(deps_.meeting->isParticipantMuted(participant->id(), 1));
  }
}

// ---- Helpers ----

bool ParticipantsManagerImpl::isLocalRecord(const DeviceRecord& record) const {
  DeviceRecordRef local = deps_.meeting->localDevice();
  return local && !local->meeting_device_id().empty() && local->meeting_device_id() == record.meeting_device_id();
}

ParticipantImplRef ParticipantsManagerImpl::lookUp(const std::string& participantID) const {
  return participants_.participantWithID(participantID);
}

std::optional<double> ParticipantsManagerImpl::handRaiseDate(const std::string& participantID) const {
  return deps_.meeting->handRaiseDate(participantID);
}
