#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/Async/Promise.h"
#include "app/Async/Void.h"
#include "app/Observable/Operators/OperatorSupport.h"
#include "app/Observable/PassthroughSubject.h"
#include "app/PubSub/PSObject.h"
#include "orvandakit/Common/CallUtilities/ConferenceSize.h"
#include "orvandakit/Common/EventPublishing/ManagedEventPublisher.h"
#include "orvandakit/Services/Participants/ParticipantsComposition.h"
#include "orvandakit/Services/CallContextService/CallParticipants.h"
#include "orvandakit/Services/Participants/ParticipantsManager.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerService.h"
#include "orvandakit/Services/ParticipantsManager/ManagedParticipantsCollection.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantImpl.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerNeighbours.h"

namespace google::protobuf {
class Message;
}

class CallExperiments;
class ImpressionReporter;
class MeetingSpaceMonitor;
class SRLRegistry;

// The participants of one call: turns the meeting's device records and the
// call's media events into participant objects, keeps them in one
// collection ordered for display, publishes every change from itself on the
// bus and carries out the user's actions on participants. One per call
// scope. Main queue only, no locks; the bus subscriptions and request
// continuations hold it weakly.
// The members are implemented in several files by concern: joins, leaves
// and composition (ParticipantsManagerImpl.cc), media state and muting
// (ParticipantsManagerMedia.cc), presentation, hands, host and away state
// (ParticipantsManagerPresence.cc), viewers, livestream and pairing
// (ParticipantsManagerViewers.cc), actions, pins and view roles
// (ParticipantsManagerActions.cc).
// It serves the registry's ParticipantsManagerService and the call context's
// CallParticipants as one object, so both see the same bus publisher.
class ParticipantsManagerImpl final : public ParticipantsManagerService,
                                      public call_context_deps::CallParticipants,
                                      public PSObject,
                                      public std::enable_shared_from_this<ParticipantsManagerImpl> {
 public:
  using Collection = ManagedParticipantsCollection<ParticipantImpl>;
  using DeviceRecord = participants_manager_deps::DeviceRecord;
  using DeviceRecordRef = participants_manager_deps::DeviceRecordRef;
  using LoudestPublisher = vantrel::ObservablePtr<ParticipantRef>;

  struct Dependencies {
    std::string accountIdentifier;
    // Required; everything else may be null in a reduced setting (tests).
    std::shared_ptr<participants_manager_deps::MeetingModel> meeting;
    std::shared_ptr<participants_manager_deps::AVMuteState> avMuteState;
    std::shared_ptr<participants_manager_deps::PermissionManager> permissionManager;
    std::shared_ptr<participants_manager_deps::LatencyMarkReporter> latencyMarkReporter;
    std::shared_ptr<participants_manager_deps::ExperimentFlags> experiments;
    std::shared_ptr<CallExperiments> callExperiments;
    std::shared_ptr<ImpressionReporter> impressionReporter;
    std::shared_ptr<MeetingSpaceMonitor> meetingSpaceMonitor;
    // Timers and clock of the managed publisher; the shared registry when null.
    std::shared_ptr<SRLRegistry> registry;
  };

  // Loads the joined devices and subscribes; publishes nothing.
  static std::shared_ptr<ParticipantsManagerImpl> create(Dependencies dependencies);
  ~ParticipantsManagerImpl() override;

  // ---- Interface: refresh and counts ----
  void refreshLocalParticipant() override;
  void handleLocalDeviceUpdated() { refreshLocalParticipant(); }
  void publishAutoMuteEventsIfNeeded();
  int64_t participantsCount() const { return participants_.count(); }
  int64_t participantsAndViewersCount() const override;
  int64_t remoteParticipantsAndViewersCount() const;
  int64_t remotePassiveViewerCount() const;
  int64_t passiveViewerCount() const override { return std::max<int64_t>(passiveViewerCount_, 0); }
  bool alwaysLonely() const { return alwaysLonely_; }
  int64_t participantsAndViewersCountMax() const override { return participantsAndViewersCountMax_; }
  int64_t handRaisedCount() const { return participants_.handRaisedCount(); }
  ParticipantRef localParticipant() const override { return participants_.local(); }
  ParticipantRef joiningLocalParticipant() const { return joiningLocalParticipant_; }
  std::vector<ParticipantRef> remoteParticipants() const { return refs(participants_.remote()); }
  std::vector<ParticipantRef> remoteCompanionParticipants() const {
    return refs(participants_.remoteCompanionParticipants());
  }
  std::vector<ParticipantRef> pairableParticipants() const { return refs(participants_.pairable()); }
  bool areAllRemoteParticipantsCompanions() const;
  bool didLocalParticipantHavePronouns() const { return didLocalParticipantHavePronouns_; }
  bool didAtLeastOneRemoteParticipantHavePronouns() const { return didAtLeastOneRemoteParticipantHavePronouns_; }
  bool canPinParticipant() const { return participants_.pinned().size() < 3; }
  std::vector<ParticipantRef> pinnedParticipants() const { return refs(participants_.pinned()); }
  ParticipantRef participant(const std::string& participantID) const override {
    return participants_.participantWithID(participantID);
  }
  ParticipantRef participant(ParticipantRole role) const { return participants_.participant(role); }
  const ParticipantsComposition& composition() const { return composition_; }
  std::vector<ParticipantRef> prioritizedParticipants() const { return refs(participants_.prioritized()); }
  ConferenceSize conferenceSize() const { return ConferenceSizeFromParticipantCount(participantsAndViewersCount()); }
  // Absent values pass at once; speakers at most every 1.5 s, the newest.
  LoudestPublisher loudestParticipant();
  std::optional<double> handRaiseDate(const std::string& participantID) const;
  bool isRemotePassiveViewer(const Participant& participant) const {
    return remotePassiveViewerIDs_.contains(participant.id());
  }
  bool didMeetingRoleTransitionToContributor(const std::string& participantID) const;
  // Remote participants' account identifiers, for the call context.
  std::vector<std::string> participantAccountIDs() const override;
  void unsubscribeFromAllPublishers() override { PSObject::unsubscribeFromAllPublishers(); }

  // ---- Interface: actions ----
  void mute(const ParticipantRef& participant);
  Promise<Void> lowerHand(const ParticipantRef& participant);
  Promise<Void> lowerAllHands();
  Promise<Void> eject(const ParticipantRef& participant);
  Promise<Void> block(const ParticipantRef& participant);
  void pin(const ParticipantRef& participant);
  void unpin(const ParticipantRef& participant);
  void unpinAll();
  // Null leaves full screen.
  void fullScreen(const ParticipantRef& participant);
  Promise<Void> raiseHand() override;
  Promise<Void> lowerHand() override;
  Promise<Void> promoteParticipantToCohost(const ParticipantRef& participant);
  Promise<Void> demoteParticipantFromCohost(const ParticipantRef& participant);
  void minimize(const ParticipantRef& participant);
  void unminimize(const ParticipantRef& participant);
  void dontWatch(const ParticipantRef& participant);
  void watch(const ParticipantRef& participant);
  // Null unpairs.
  Promise<Void> pairToRoom(const ParticipantRef& room);

  // ---- Own operations, public for the neighbours of the call ----
  ParticipantImplRef makeParticipant(const DeviceRecord& record) const;
  ParticipantRef addParticipant(const ParticipantImplRef& participant);
  void handleLeave(const ParticipantImplRef& participant, std::optional<ParticipantLeftReason> reason);
  void updateHandRaiseStatusForParticipant(const std::string& participantID);
  bool updatePresentingParticipant();

 private:
  struct PairingStateAssignment {
    std::string roomID;
    std::set<std::string> childDeviceIDs;
  };

  explicit ParticipantsManagerImpl(Dependencies dependencies);
  void loadJoinedDevices();
  void subscribeToEvents();
  template <class Event, class Handler>
  void subscribe(const std::shared_ptr<PSPublisher>& publisher, Handler handler);

  // Joins, leaves, composition.
  void handleDeviceJoined(const DeviceRecord& record);
  void handleDevicesJoined(const std::vector<DeviceRecordRef>& records);
  void handleDevicesLeft(const std::vector<DeviceRecordRef>& records);
  void handleDevicesModified(const std::vector<DeviceRecordRef>& records);
  void handleInitialSync();
  void handleMeetingJoined();
  void setPassiveViewerCount(int64_t count);
  void publishCompositionChanged();
  void scheduleCompositionUpdate();
  void publishParticipantsCompositionChangedEventIfNeeded();
  void publishManaged(const PSEventRef& event);
  bool isLocalRecord(const DeviceRecord& record) const;
  bool isViewerMeetingsEnabled() const;
  ParticipantImplRef lookUp(const std::string& participantID) const;

  // Media (ParticipantsManagerMedia.cc).
  void handleAudioMuteChanged(const std::string& participantID, bool isMuted);
  void handleVideoMuteChanged(const std::string& participantID, bool isMuted);
  void handleVideoCroppableChanged(const std::string& participantID, bool isCroppable);
  void handleVolumeLevels(std::optional<int64_t> localLevel, const std::map<std::string, int64_t>& remoteLevels);
  void handleLoudestRemoteParticipantChanged(const std::optional<std::string>& participantID);
  void handleLocalVideoState(bool isMuted, const std::string& description);
  void handleLocalAudioState(bool isAudioEnabled);
  void updateLoudestParticipant();
  void maybeAutoMuteVideo();
  void publishUserAutoMutedEventIfNeeded();
  void handleRemoteAudioMuteRequestIfNeeded(const DeviceRecord& record);
  void handleRemoteAudioMuteRequestIfNeeded(const std::vector<DeviceRecordRef>& records);
  std::optional<std::string> requesterDisplayName(const std::string& requesterID) const;
  bool isLocalDeviceJoined() const;

  // Presence (ParticipantsManagerPresence.cc).
  void handleMeetingSpaceEvent(const char* logLine);
  void autoPinPresentingParticipant(const ParticipantImplRef& participant);
  void handleHandRaiseEvent(const std::vector<std::shared_ptr<const google::protobuf::Message>>& resources,
                            bool deleted);
  void updateCohostStatus(const std::vector<DeviceRecordRef>& records);
  void updateParticipationState(const std::vector<DeviceRecordRef>& records);

  // Viewers, livestream, pairing (ParticipantsManagerViewers.cc).
  void checkForPassiveViewerRoleChanges(const std::vector<DeviceRecordRef>& records);
  void applyPairingOnAdd(const ParticipantImplRef& participant);
  void deferPairingStateAssignment(const ParticipantImplRef& participant);
  void updateLocalPairedRoomRole(const ParticipantImplRef& participant);
  void updatePairingState(const std::vector<DeviceRecordRef>& records);
  std::optional<std::vector<int64_t>> livestreamTiles() const;
  std::vector<std::string> livestreamTileParticipantIDs() const;
  void handleDisplayInfoAdded(const std::string& resourceID);
  void handleVideoAssignmentsChanged();
  bool handleLivestreamParticipantJoined(const std::string& participantID,
                                         const participants_manager_deps::DisplayInfo& displayInfo);
  void handleParticipantsChanged(const std::string& resourceID);

  // Actions (ParticipantsManagerActions.cc).
  void reportImpression(int32_t impression) const;
  void reportImpression(int32_t impression, int64_t count) const;
  void reportUnpinImpression(const Participant& participant, bool manually) const;
  void pin(const ParticipantRef& participant, bool pinnedManually);

  template <class T>
  static std::vector<ParticipantRef> refs(const std::vector<std::shared_ptr<T>>& list) {
    return std::vector<ParticipantRef>(list.begin(), list.end());
  }

  const Dependencies deps_;
  const bool isClientSideAutoMuteVideoEnabled_;
  const int64_t autoMuteVideoParticipantCountThreshold_;
  int64_t participantsAndViewersCountMax_ = 1;
  bool alwaysLonely_ = true;
  ParticipantsComposition composition_ = ParticipantsComposition::empty();
  bool didLocalParticipantHavePronouns_ = false;
  bool didAtLeastOneRemoteParticipantHavePronouns_ = false;
  LoudestPublisher loudestParticipant_;
  std::shared_ptr<vantrel::PassthroughSubject<ParticipantRef>> loudestParticipantPublisher_;
  ParticipantImplRef joiningLocalParticipant_;
  bool hasBecomeLargeAlready_ = false;
  bool wasAudioAutoMuted_ = false;
  bool wasVideoAutoMuted_ = false;
  bool meetingJoined_ = false;
  bool avAutoMutedEventAdded_ = false;
  std::shared_ptr<ManagedEventPublisher> managedPublisher_;
  Collection participants_;
  int64_t passiveViewerCount_ = 0;
  std::set<std::string> remotePassiveViewerIDs_;
  std::map<std::string, PairingStateAssignment> deferredPairingStateAssignments_;
  bool isCompositionUpdateScheduled_ = false;
  // Lowerings of the local hand the user asked for and whose record
  // deletion has not arrived yet: those deletions are not the host's doing.
  bool isOwnHandLoweringPending_ = false;
};
