#include "voskkit/Streaming/WDFMeetingStreamingHelper.h"

#include <algorithm>

#include "app/Logging/EUKLog.h"
#include "platform/dispatch/DispatchQueue.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"
#include "voskkit/Meeting/WDFImpressionReporter.h"
#include "voskkit/Values/WDFMeetingInfo.h"

namespace {

namespace v1 = zintra::rtc::meetings::v1;
using RecordingAck = v1::MeetingDevice_RecordingAck;
using SessionInfo = v1::MeetingSpace_StreamingSessionInfo;

constexpr int32_t kStreamingJoinStateJoined = 1;
constexpr int32_t kStreamingJoinStateHidden = 2;
constexpr int32_t kStreamingAckStatusRequested = 1;
constexpr int32_t kStreamingAckStateRequested = 1;
constexpr int32_t kStreamingAckStateAcked = 2;

bool WDFStreamingIsSupportedApplicationType(int32_t type) { return type == 1 || type == 3 || type == 4; }
bool WDFStreamingIsRecordingApplicationType(int32_t type) { return type == 1 || type == 3; }
bool WDFStreamingIsSupportedOperationType(int32_t type) { return type >= 1 && type <= 4; }
// A kind the client's enumeration does not define; the message keeps it raw.
bool WDFStreamingIsUnrecognizedOperationType(int32_t type) { return type < 0 || type > 4; }

const v1::AckRequirement& WDFStreamingRequirementOf(const WDFAnyAck& ack) { return *std::get<WDFSessionAck>(ack).proto(); }

WDFAnyAck WDFStreamingRequirementAck(int32_t operationType, int32_t state) {
  auto requirement = std::make_shared<v1::AckRequirement>();
  requirement->set_ack_operation_type(static_cast<v1::AckOperationType>(operationType));
  requirement->set_ack_state(static_cast<v1::AckState>(state));
  return WDFSessionAck(std::move(requirement));
}

}  // namespace

std::shared_ptr<WDFMeetingStreamingHelper> WDFMeetingStreamingHelper::make(
    const std::shared_ptr<WDFStreamingHelperMeeting>& meeting) {
  auto helper = std::make_shared<WDFMeetingStreamingHelper>(meeting);
  helper->subscribe();
  return helper;
}

WDFMeetingStreamingHelper::WDFMeetingStreamingHelper(const std::shared_ptr<WDFStreamingHelperMeeting>& meeting)
    : meeting_(meeting),
      recordingState_(meeting),
      broadcastState_(meeting),
      transcriptionState_(meeting),
      publicLivestreamState_(meeting) {
  // Broadcast: its five codes follow its options (updateStreamingOptions).
  broadcastState_.streamingType = WDFStreamingTypeBroadcast;
  broadcastState_.options = 4;
  broadcastState_.didStartSelector = WDFStreamAnnouncement::kDidStartBroadcasting;
  broadcastState_.didStopSelector = WDFStreamAnnouncement::kDidStopBroadcasting;

  recordingState_.streamingType = WDFStreamingTypeRecording;
  recordingState_.options = 0;
  recordingState_.initializingShownImpression = 3673;
  recordingState_.indicatorShownImpression = 3674;
  recordingState_.indicatorRemovedImpression = 3678;
  recordingState_.ackRequestSuccessImpression = 3831;
  recordingState_.ackRequestFailureImpression = 3832;
  recordingState_.didStartSelector = WDFStreamAnnouncement::kDidStartRecording;
  recordingState_.didStopSelector = WDFStreamAnnouncement::kDidStopRecording;

  transcriptionState_.initializingShownImpression = 8742;
  transcriptionState_.indicatorShownImpression = 8743;
  transcriptionState_.indicatorRemovedImpression = 8744;
  transcriptionState_.ackRequestSuccessImpression = 8745;
  transcriptionState_.ackRequestFailureImpression = 8746;
  transcriptionState_.didStartSelector = WDFStreamAnnouncement::kDidStartTranscription;
  transcriptionState_.didStopSelector = WDFStreamAnnouncement::kDidStopTranscription;

  publicLivestreamState_.initializingShownImpression = 8887;
  publicLivestreamState_.indicatorShownImpression = 8888;
  publicLivestreamState_.indicatorRemovedImpression = 8889;
  publicLivestreamState_.ackRequestSuccessImpression = 8891;
  publicLivestreamState_.ackRequestFailureImpression = 8892;
  publicLivestreamState_.didStartSelector = WDFStreamAnnouncement::kDidStartPublicLivestreaming;
  publicLivestreamState_.didStopSelector = WDFStreamAnnouncement::kDidStopPublicLivestreaming;
}

void WDFMeetingStreamingHelper::subscribe() {
  auto m = meeting();
  if (!m) return;
  auto self = shared_from_this();
  m->addSubscriber<WDFMeetingJoinedEvent>(
      self, [](WDFMeetingStreamingHelper& h, const WDFMeetingJoinedEvent& e) { h.handleMeetingJoinedEvent(e); });
  m->addSubscriber<WDFMeetingLeftEvent>(
      self, [](WDFMeetingStreamingHelper& h, const WDFMeetingLeftEvent& e) { h.handleMeetingLeftEvent(e); });
  if (auto collections = m->collectionsPrivate()) {
    if (auto devices = collections->deviceCollection()) {
      devices->addSubscriber<WDFCollectionResourcesModifiedEvent>(
          self, [](WDFMeetingStreamingHelper& h, const WDFCollectionResourcesModifiedEvent& e) {
            h.handleDevicesModifiedEvent(e);
          });
    }
  }
  if (isFallbackEnabled()) {
    m->addSubscriber<WDFMeetingJoinedGreenroomEvent>(
        self, [](WDFMeetingStreamingHelper& h, const WDFMeetingJoinedGreenroomEvent& e) {
          h.handleMeetingJoinedGreenroomEvent(e);
        });
  }
}

// ---- Reads ----

bool WDFMeetingStreamingHelper::isPassiveViewer() const {
  auto m = meeting();
  auto info = m ? m->meetingInfo() : nullptr;
  return info && info->canJoinAsPassiveViewer;
}

bool WDFMeetingStreamingHelper::isFallbackEnabled() const {
  auto m = meeting();
  auto info = m ? m->meetingInfo() : nullptr;
  return info && info->isAckFallbackEnabled;
}

int32_t WDFMeetingStreamingHelper::localJoinState() const {
  auto m = meeting();
  auto device = m ? m->localDevice() : nullptr;
  return device ? static_cast<int32_t>(device->join_state()) : 0;
}

WDFMeetingSpaceRef WDFMeetingStreamingHelper::meetingSpace() const {
  auto m = meeting();
  auto collections = m ? m->collectionsPrivate() : nullptr;
  auto space = collections ? collections->spaceCollection() : nullptr;
  return space ? space->resource() : nullptr;
}

std::vector<SessionInfo> WDFMeetingStreamingHelper::streamingSessions() const {
  std::vector<SessionInfo> sessions;
  if (WDFMeetingSpaceRef space = meetingSpace()) {
    for (const SessionInfo& s : space->call_info().streaming_sessions()) {
      if (WDFStreamingIsSupportedApplicationType(s.application_type())) sessions.push_back(s);
    }
  }
  return sessions;
}

int32_t WDFMeetingStreamingHelper::transcriptionSessionState() const {
  WDFMeetingSpaceRef space = meetingSpace();
  if (!space || !space->call_info().has_transcription_session_info()) return 0;
  return space->call_info().transcription_session_info().session_state_info().session_state();
}

int32_t WDFMeetingStreamingHelper::publicLivestreamSessionState() const {
  WDFMeetingSpaceRef space = meetingSpace();
  if (!space || space->call_info().kinetra_broadcast_session_infos().empty()) return 0;
  return space->call_info().kinetra_broadcast_session_infos(0).session_state_info().session_state();
}

bool WDFMeetingStreamingHelper::isRequirementRequested(int32_t kind) const {
  auto m = meeting();
  auto device = m ? m->localDevice() : nullptr;
  if (!device) return false;
  return std::any_of(device->ack_requirements().begin(), device->ack_requirements().end(), [&](const auto& r) {
    return r.ack_state() == kStreamingAckStateRequested && r.ack_operation_type() == kind;
  });
}

// ---- Pending acknowledgements and consent ----

std::vector<RecordingAck> WDFMeetingStreamingHelper::requestedAcks() const {
  auto m = meeting();
  auto device = m ? m->localDevice() : nullptr;
  std::vector<RecordingAck> local;
  if (device) {
    for (const RecordingAck& ack : device->recording_acks()) {
      if (ack.ack_status() == kStreamingAckStatusRequested &&
          WDFStreamingIsSupportedApplicationType(ack.application_type())) {
        local.push_back(ack);
      }
    }
  }
  auto spaceList = [&] {
    std::vector<RecordingAck> acks;
    for (const SessionInfo& s : streamingSessions()) {
      if (s.status() != SessionInfo::STARTING && s.status() != SessionInfo::LIVE) continue;
      const StreamState& tracker =
          WDFStreamingIsRecordingApplicationType(s.application_type()) ? recordingState_ : broadcastState_;
      if (tracker.willStartAfterAcked) continue;
      RecordingAck ack;
      ack.set_recording_id(s.session_id());
      ack.set_application_type(s.application_type());
      ack.set_ack_status(static_cast<RecordingAck::AckStatus>(tracker.ackedValue()));
      acks.push_back(std::move(ack));
    }
    return acks;
  };
  switch (localJoinState()) {
    case kStreamingJoinStateJoined:
      return local.empty() ? spaceList() : local;
    case kStreamingJoinStateHidden:
      return spaceList();
    default:
      return local;
  }
}

void WDFMeetingStreamingHelper::updateStreamingOptions() {
  auto apply = [this](int32_t applicationType, int32_t policy, bool trainingEnabled) {
    if (applicationType == 4 && policy == 2) {
      broadcastState_.options = WDFStreamingOptionPublic;
    } else if (WDFStreamingIsRecordingApplicationType(applicationType)) {
      recordingState_.options = trainingEnabled ? WDFStreamingOptionTrainingEnabled : 0;
    }
  };
  for (const RecordingAck& ack : requestedAcks()) {
    apply(ack.application_type(), ack.viewer_access_policy(), ack.training_enabled());
  }
  if (localJoinState() == kStreamingJoinStateJoined) {
    for (const SessionInfo& s : streamingSessions()) {
      apply(s.application_type(), s.viewer_access_policy(), s.training_enabled());
    }
  }
  const bool isPublic = broadcastState_.options & WDFStreamingOptionPublic;
  broadcastState_.initializingShownImpression = isPublic ? 5805 : 4954;
  broadcastState_.indicatorShownImpression = isPublic ? 5806 : 4955;
  broadcastState_.indicatorRemovedImpression = isPublic ? 5807 : 4956;
  broadcastState_.ackRequestSuccessImpression = isPublic ? 5810 : 5098;
  broadcastState_.ackRequestFailureImpression = isPublic ? 5809 : 5099;
}

std::vector<WDFAnyAck> WDFMeetingStreamingHelper::pendingAcks() {
  std::vector<WDFAnyAck> pending;
  if (isPassiveViewer()) {
    for (int32_t kind : {1, 2}) {
      if (isRequirementRequested(kind)) pending.push_back(WDFStreamingRequirementAck(kind, kStreamingAckStateAcked));
    }
  } else {
    updateStreamingOptions();
    for (const RecordingAck& requested : requestedAcks()) {
      auto ack = std::make_shared<RecordingAck>();
      ack->set_recording_id(requested.recording_id());
      const StreamState& tracker =
          WDFStreamingIsRecordingApplicationType(requested.application_type()) ? recordingState_ : broadcastState_;
      ack->set_ack_status(static_cast<RecordingAck::AckStatus>(tracker.ackedValue()));
      pending.push_back(WDFStreamingAck(std::move(ack)));
    }
  }
  for (int32_t kind : {3, 4}) {
    if (isRequirementRequested(kind)) pending.push_back(WDFStreamingRequirementAck(kind, kStreamingAckStateAcked));
  }
  if (isFallbackEnabled()) {
    auto m = meeting();
    auto device = m ? m->localDevice() : nullptr;
    if (device) {
      for (const v1::AckRequirement& r : device->ack_requirements()) {
        if (!WDFStreamingIsUnrecognizedOperationType(r.ack_operation_type()) ||
            r.ack_state() != kStreamingAckStateRequested) {
          continue;
        }
        auto copy = std::make_shared<v1::AckRequirement>(r);
        copy->set_ack_state(static_cast<v1::AckState>(kStreamingAckStateAcked));
        pending.push_back(WDFSessionAck(std::move(copy)));
      }
    }
  }
  return pending;
}

std::optional<WDFStreamingInfo> WDFMeetingStreamingHelper::streamingInfoForAck(const WDFAnyAck& ack) const {
  if (const auto* streaming = std::get_if<WDFStreamingAck>(&ack)) {
    if (isPassiveViewer()) return std::nullopt;
    switch (streaming->proto()->ack_status()) {
      case 3:
      case 6:
        return recordingState_.toStreamingInfo();
      case 4:
      case 5:
        return broadcastState_.toStreamingInfo();
      default:
        return std::nullopt;
    }
  }
  const v1::AckRequirement& requirement = WDFStreamingRequirementOf(ack);
  const int32_t type = requirement.ack_operation_type();
  // An unrecognised kind is described by the server's texts in either mode:
  // without a description the user could never consent to it.
  if (WDFStreamingIsUnrecognizedOperationType(type)) {
    return WDFStreamingInfo(WDFStreamingTypeUnrecognized, 0, requirement.ack_detail().notification_text(),
                            requirement.ack_detail().short_notification_text());
  }
  if (isPassiveViewer() ? WDFStreamingIsSupportedOperationType(type) : (type == 3 || type == 4)) {
    return WDFStreamingInfo(static_cast<WDFStreamingType>(type), 0);
  }
  return std::nullopt;
}

std::vector<WDFStreamingInfo> WDFMeetingStreamingHelper::streamingInfosForAcks(
    const std::vector<WDFAnyAck>& acks) const {
  std::vector<WDFStreamingInfo> infos;
  for (const WDFAnyAck& ack : acks) {
    if (std::optional<WDFStreamingInfo> info = streamingInfoForAck(ack)) infos.push_back(std::move(*info));
  }
  return infos;
}

void WDFMeetingStreamingHelper::requestApprovalToIssueAcks(std::vector<WDFAnyAck> pendingAcks,
                                                            ApprovalCompletion completion) {
  std::vector<WDFStreamingInfo> infos = streamingInfosForAcks(pendingAcks);
  auto m = meeting();
  auto delegate = m ? m->delegate() : nullptr;
  if (!delegate) {
    EUK_LOG_INFO("requestApprovalToIssueAcks without delegate");
    tearDown();
    completion(WDFAddAcksResultFailed, {});
    return;
  }
  const auto& main = platform::dispatch::DispatchQueue::main();
  auto self = shared_from_this();
  auto done = std::make_shared<ApprovalCompletion>(std::move(completion));
  delegate->acceptStreamingInfos(std::move(infos))
      .then(main,
            [self, pendingAcks, done](const std::vector<WDFStreamingInfo>& accepted) {
              (*done)(WDFAddAcksResultSuccess, self->approvedAcksFromApprovedStreams(accepted, pendingAcks));
            })
      .catchError(main, [self, done](const Error&) {
        self->tearDown();
        (*done)(WDFAddAcksResultFailed, {});
      });
}

std::vector<WDFAnyAck> WDFMeetingStreamingHelper::approvedAcksFromApprovedStreams(
    const std::vector<WDFStreamingInfo>& accepted, const std::vector<WDFAnyAck>& pendingAcks) {
  std::vector<WDFAnyAck> approved;
  for (const WDFAnyAck& ack : pendingAcks) {
    std::optional<WDFStreamingInfo> info = streamingInfoForAck(ack);
    if (!info || std::find(accepted.begin(), accepted.end(), *info) == accepted.end()) continue;
    approved.push_back(ack);
    if (const auto* streaming = std::get_if<WDFStreamingAck>(&ack)) {
      const int32_t status = streaming->proto()->ack_status();
      if (status == 3 || status == 6) reportImpression(recordingState_.initializingShownImpression);
      if (status == 4 || status == 5) reportImpression(broadcastState_.initializingShownImpression);
    } else {
      const int32_t type = WDFStreamingRequirementOf(ack).ack_operation_type();
      if (type == 3) reportImpression(transcriptionState_.initializingShownImpression);
      if (type == 4) reportImpression(publicLivestreamState_.initializingShownImpression);
    }
  }
  return approved;
}

void WDFMeetingStreamingHelper::updateLocalDevice(v1::MeetingDevice& device, const std::vector<WDFAnyAck>& approved) {
  device.clear_recording_acks();
  device.clear_ack_requirements();
  for (const WDFAnyAck& ack : approved) {
    if (const auto* streaming = std::get_if<WDFStreamingAck>(&ack)) {
      *device.add_recording_acks() = *streaming->proto();
    } else {
      *device.add_ack_requirements() = WDFStreamingRequirementOf(ack);
    }
  }
}

WDFSessionStateLocalTracker* WDFMeetingStreamingHelper::trackerForAck(const WDFAnyAck& ack) {
  if (const auto* streaming = std::get_if<WDFStreamingAck>(&ack)) {
    if (isPassiveViewer()) return nullptr;
    const int32_t status = streaming->proto()->ack_status();
    if (status == 3 || status == 6) return &recordingState_;
    if (status == 4 || status == 5) return &broadcastState_;
    return nullptr;
  }
  switch (WDFStreamingRequirementOf(ack).ack_operation_type()) {
    case 1:
      return isPassiveViewer() ? &recordingState_ : nullptr;
    case 2:
      return isPassiveViewer() ? &broadcastState_ : nullptr;
    case 3:
      return &transcriptionState_;
    case 4:
      return &publicLivestreamState_;
    default:
      return nullptr;
  }
}

void WDFMeetingStreamingHelper::expectStreamingWillStart(bool willStart, const std::vector<WDFAnyAck>& approved) {
  for (const WDFAnyAck& ack : approved) {
    if (WDFSessionStateLocalTracker* tracker = trackerForAck(ack)) tracker->willStartAfterAcked = willStart;
  }
}

void WDFMeetingStreamingHelper::reportImpressionForAcksWithSuccess(bool success) {
  auto code = [success](const WDFSessionStateLocalTracker& t) {
    return success ? t.ackRequestSuccessImpression : t.ackRequestFailureImpression;
  };
  for (const SessionInfo& s : streamingSessions()) {
    const StreamState& tracker =
        WDFStreamingIsRecordingApplicationType(s.application_type()) ? recordingState_ : broadcastState_;
    if (tracker.willStartAfterAcked) reportImpression(code(tracker));
  }
  if (transcriptionState_.willStartAfterAcked) reportImpression(code(transcriptionState_));
  if (publicLivestreamState_.willStartAfterAcked) reportImpression(code(publicLivestreamState_));
}

void WDFMeetingStreamingHelper::reportImpression(int32_t impression) {
  auto m = meeting();
  auto reporter = m ? m->impressionReporter() : nullptr;
  if (reporter) reporter->reportImpression(impression);
}

// ---- Join road ----

void WDFMeetingStreamingHelper::addAcksToJoiningDevice(std::shared_ptr<v1::MeetingDevice> device,
                                                        AddAcksCompletion completionHandler) {
  if (!isFallbackEnabled()) {
    auto m = meeting();
    auto local = m ? m->localDevice() : nullptr;
    if (local) {
      const bool unsupportedStreaming =
          std::any_of(local->recording_acks().begin(), local->recording_acks().end(), [](const RecordingAck& a) {
            return a.ack_status() == kStreamingAckStatusRequested &&
                   !WDFStreamingIsSupportedApplicationType(a.application_type());
          });
      const bool unsupportedSession = std::any_of(
          local->ack_requirements().begin(), local->ack_requirements().end(),
          [](const v1::AckRequirement& r) { return !WDFStreamingIsSupportedOperationType(r.ack_operation_type()); });
      if (unsupportedStreaming || unsupportedSession) {
        completionHandler(WDFAddAcksResultUnsupported);
        return;
      }
    }
  }
  std::vector<WDFAnyAck> pending = pendingAcks();
  if (pending.empty()) {
    completionHandler(WDFAddAcksResultSuccess);
    return;
  }
  auto self = shared_from_this();
  requestApprovalToIssueAcks(std::move(pending), [self, device, completionHandler](WDFAddAcksResult result,
                                                                                    std::vector<WDFAnyAck> approved) {
    if (approved.empty()) {
      completionHandler(result);
      return;
    }
    self->expectStreamingWillStart(true, approved);
    if (device) updateLocalDevice(*device, approved);
    completionHandler(WDFAddAcksResultSuccess);
  });
}

// ---- In-meeting road ----

void WDFMeetingStreamingHelper::processStreamingState() {
  if (isProcessingComplete()) return;
  if (!isFallbackEnabled()) {
    startAckingForLocalDevice();
    return;
  }
  auto self = shared_from_this();
  getAckDetailIfNeeded().then(platform::dispatch::DispatchQueue::main(),
                              [self](Void) { self->startAckingForLocalDevice(); });
}

Promise<Void> WDFMeetingStreamingHelper::getAckDetailIfNeeded() {
  auto m = meeting();
  auto local = m ? m->localDevice() : nullptr;
  auto unrecognizedInfos = [this](const WDFMeetingDeviceRef& device) {
    std::vector<WDFAnyAck> acks;
    if (device) {
      for (const v1::AckRequirement& r : device->ack_requirements()) {
        if (WDFStreamingIsUnrecognizedOperationType(r.ack_operation_type())) {
          acks.push_back(WDFSessionAck(std::make_shared<v1::AckRequirement>(r)));
        }
      }
    }
    return streamingInfosForAcks(acks);
  };
  const bool needsAckDetail =
      local && std::any_of(local->ack_requirements().begin(), local->ack_requirements().end(),
                           [](const v1::AckRequirement& r) {
                             return !WDFStreamingIsSupportedOperationType(r.ack_operation_type()) && !r.has_ack_detail();
                           });
  auto collections = m ? m->collectionsPrivate() : nullptr;
  auto devices = collections ? collections->deviceCollection() : nullptr;
  if (!needsAckDetail || !devices) {
    if (auto delegate = m ? m->delegate() : nullptr) delegate->setUnrecognizedStreamingInfos(unrecognizedInfos(local));
    return Promise<Void>::resolved();
  }
  EUK_LOG_INFO("Encountered unrecognized streaming ack requirement without ack detail.");
  Promise<Void> result;
  auto self = shared_from_this();
  const auto& main = platform::dispatch::DispatchQueue::main();
  auto fetch = devices->getLocalDeviceWithFieldMask("meeting_device_id,ack_requirements,ack_requirements.ack_detail");
  fetch
      .then(main,
            [self, result, unrecognizedInfos](const WDFMeetingDeviceRef& fetched) {
              auto meeting = self->meeting();
              auto delegate = meeting ? meeting->delegate() : nullptr;
              if (delegate) delegate->setUnrecognizedStreamingInfos(unrecognizedInfos(fetched));
              result.resolve();
            })
      .catchError(main, [result](const Error& error) { result.reject(error); });
  // Left pending, |result| and the continuations waiting on it (which hold
  // this helper) would keep each other alive.
  fetch.onCancel(main, [result] { result.cancel(); });
  return result;
}

void WDFMeetingStreamingHelper::startAckingForLocalDevice() {
  if (localJoinState() != kStreamingJoinStateJoined) return;
  if (anyAckPending()) {
    auto self = shared_from_this();
    submitAcksForLocalDevice([self](bool success) {
      if (success) self->enableSpaceCollectionFastSyncing(true);
    });
  } else if (!anyStreamStarting()) {
    enableSpaceCollectionFastSyncing(false);
  }
  updateSessionStateLocalTracker();
}

void WDFMeetingStreamingHelper::submitAcksForLocalDevice(std::function<void(bool success)> completion) {
  std::vector<WDFAnyAck> pending = pendingAcks();
  if (pending.empty()) {
    EUK_LOG_INFO("No acknowledgement responses to issue.");
    completion(true);
    return;
  }
  auto self = shared_from_this();
  requestApprovalToIssueAcks(std::move(pending), [self, completion](WDFAddAcksResult,
                                                                    std::vector<WDFAnyAck> approved) {
    if (approved.empty()) {
      completion(true);
      return;
    }
    auto m = self->meeting();
    auto local = m ? m->localDevice() : nullptr;
    auto collections = m ? m->collectionsPrivate() : nullptr;
    auto devices = collections ? collections->deviceCollection() : nullptr;
    if (!local || !devices) {
      completion(false);
      return;
    }
    v1::MeetingDevice update;
    update.set_meeting_device_id(local->meeting_device_id());
    updateLocalDevice(update, approved);
    EUK_LOG_INFO("Acking streams with device update: %@", update.ShortDebugString());
    self->expectStreamingWillStart(true, approved);
    devices->update(update).mapResult(platform::dispatch::DispatchQueue::main(),
                                      [self, approved, completion](const AsyncResult<WDFRequestResult>& result) {
                                        const bool success = result.isSuccess();
                                        self->reportImpressionForAcksWithSuccess(success);
                                        if (!success) {
                                          EUK_LOG_INFO("Failed to update ack status to Acked for local device: %@",
                                                       result.error().description());
                                          self->expectStreamingWillStart(false, approved);
                                        }
                                        completion(success);
                                        return Void{};
                                      });
  });
}

bool WDFMeetingStreamingHelper::isProcessingComplete() const {
  for (const SessionInfo& s : streamingSessions()) {
    const StreamState& t =
        WDFStreamingIsRecordingApplicationType(s.application_type()) ? recordingState_ : broadcastState_;
    const bool settled = (s.status() == SessionInfo::INACTIVE && !t.willStartAfterAcked) ||
                         (s.status() == SessionInfo::STARTING && t.willStartAfterAcked) ||
                         (s.status() == SessionInfo::LIVE && t.started);
    if (!settled) return false;
  }
  auto sessionSettled = [](int32_t state, const WDFSessionStateLocalTracker& t) {
    switch (state) {
      case 1:
        return t.willStartAfterAcked;
      case 2:
        return t.started;
      case 3:
        return !t.willStartAfterAcked;
      default:
        return false;
    }
  };
  return sessionSettled(transcriptionSessionState(), transcriptionState_) &&
         sessionSettled(publicLivestreamSessionState(), publicLivestreamState_);
}

bool WDFMeetingStreamingHelper::anyStreamStarting() const {
  for (const SessionInfo& s : streamingSessions()) {
    if (s.status() == SessionInfo::STARTING) {
      EUK_LOG_INFO("%d stream starting.", static_cast<int32_t>(s.application_type()));
      return true;
    }
  }
  return transcriptionSessionState() == 1 || publicLivestreamSessionState() == 1;
}

void WDFMeetingStreamingHelper::enableSpaceCollectionFastSyncing(bool enabled) {
  auto m = meeting();
  auto collections = m ? m->collectionsPrivate() : nullptr;
  auto space = collections ? collections->spaceCollection() : nullptr;
  if (!space || space->isFastSyncingEnabled() == enabled) return;
  // Starting the set again while it syncs sends a full sync at once.
  collections->startSyncing();
  space->setFastSyncingEnabled(enabled);
}

void WDFMeetingStreamingHelper::updateSessionStateLocalTracker() {
  for (const SessionInfo& s : streamingSessions()) {
    StreamState& t = WDFStreamingIsRecordingApplicationType(s.application_type()) ? recordingState_ : broadcastState_;
    const int32_t type = s.application_type();
    if (s.status() == SessionInfo::LIVE && !t.started) {
      EUK_LOG_INFO("Informing application that stream type:%d has started", type);
      t.didStart();
      t.started = true;
    } else if (s.status() == SessionInfo::INACTIVE && !t.isReset()) {
      EUK_LOG_INFO("Informing application that stream type:%d has been %@.", type,
                   std::string(t.started ? "stopped" : "cancelled"));
      t.didStop();
      t.reset();
    }
  }
  const int32_t transcription = transcriptionSessionState();
  if (transcription == 2 && !transcriptionState_.started) {
    EUK_LOG_INFO("Informing application that transcription session has started");
    transcriptionState_.didStart();
    transcriptionState_.started = true;
  } else if (transcription == 3 && !transcriptionState_.isReset()) {
    EUK_LOG_INFO("Informing application that transcription session has been %@.",
                 std::string(transcriptionState_.started ? "stopped" : "cancelled"));
    transcriptionState_.didStop();
    transcriptionState_.reset();
  }
  const int32_t livestream = publicLivestreamSessionState();
  if (livestream == 2 && !publicLivestreamState_.started) {
    EUK_LOG_INFO("Informing application that public livestream session has started");
    publicLivestreamState_.didStart();
    publicLivestreamState_.started = true;
  } else if (livestream == 3 && !publicLivestreamState_.isReset()) {
    EUK_LOG_INFO("Informing application that public livestream session has been %@.",
                 std::string(publicLivestreamState_.started ? "stopped" : "cancelled"));
    publicLivestreamState_.didStop();
    publicLivestreamState_.reset();
  }
}

// ---- Events ----

void WDFMeetingStreamingHelper::handleMeetingJoinedEvent(const WDFMeetingJoinedEvent&) {
  auto m = meeting();
  auto collections = m ? m->collectionsPrivate() : nullptr;
  if (auto space = collections ? collections->spaceCollection() : nullptr) {
    space->addSubscriber<WDFCollectionResourcesModifiedEvent>(
        shared_from_this(), [](WDFMeetingStreamingHelper& h, const WDFCollectionResourcesModifiedEvent& e) {
          h.handleSpaceModifiedEvent(e);
        });
  }
  reportImpressionForAcksWithSuccess(true);
  processStreamingState();
}

void WDFMeetingStreamingHelper::handleMeetingLeftEvent(const WDFMeetingLeftEvent&) {
  if (anyAckPending()) reportImpressionForAcksWithSuccess(false);
  tearDown();
}

void WDFMeetingStreamingHelper::handleMeetingJoinedGreenroomEvent(const WDFMeetingJoinedGreenroomEvent&) {
  processStreamingState();
}

void WDFMeetingStreamingHelper::handleSpaceModifiedEvent(const WDFCollectionResourcesModifiedEvent&) {
  processStreamingState();
}

void WDFMeetingStreamingHelper::handleDevicesModifiedEvent(const WDFCollectionResourcesModifiedEvent& event) {
  auto m = meeting();
  auto local = m ? m->localDevice() : nullptr;
  if (!local) return;
  for (const auto& device : event.resourcesOfType<v1::MeetingDevice>()) {
    if (device->meeting_device_id() == local->meeting_device_id()) {
      processStreamingState();
      return;
    }
  }
}

void WDFMeetingStreamingHelper::tearDown() {
  unsubscribeFromAllPublishers();
  meeting_.reset();
}
