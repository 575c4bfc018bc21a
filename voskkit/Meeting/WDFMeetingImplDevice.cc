// The local device and the join progress: creating and updating the device,
// acting on the join state the server gives it, knocking and waiting checks,
// the pre-join stage and the join of the call.

#include <cctype>
#include <chrono>
#include <utility>

#include "app/Logging/EUKLog.h"
#include "platform/dispatch/DispatchQueue.h"
#include "protos/wire/chat/frontend/tolvanes/sync_metadata.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"
#include "protos/wire/logic/meetings_join_state.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"
#include "tolvaneskit/Call/BOJCallReporters.h"
#include "tolvaneskit/Call/BOJCaptures.h"
#include "tolvaneskit/Call/BOJTolvaneCallEvents.h"
#include "tolvaneskit/Call/BOJTolvaneCallInfo.h"
#include "tolvaneskit/Call/BOJTolvaneCalling.h"
#include "voskkit/Meeting/WDFMeetingImpl.h"
#include "voskkit/Meeting/WDFMeetingImplInternal.h"
#include "voskkit/Signaling/WDFStatefulHeaderManager.h"
#include "voskkit/Values/WDFMeetingEvents.h"
#include "voskkit/Values/WDFMeetingInfo.h"

namespace {

namespace v1 = zintra::rtc::meetings::v1;
using MeetingDeviceJoinState = v1::MeetingDevice;

bool meetingDeviceNameIsBlank(const std::string& name) {
  for (unsigned char c : name) {
    if (!std::isspace(c)) return false;
  }
  return true;
}

platform::dispatch::Duration meetingDeviceSeconds(double seconds) {
  return std::chrono::duration_cast<platform::dispatch::Duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

void WDFMeetingImpl::createOrUpdateMeetingDeviceWithJoinState(int32_t joinState) {
  switch (joinTracker_.previousState()) {
    case WDFMeetingJoinStateInGreenroom:
      updateMeetingDeviceWithJoinState(joinState);
      break;
    case WDFMeetingJoinStateNotStarted:
      createMeetingDeviceWithJoinState(joinState, nullptr);
      break;
    default:
      break;
  }
}

void WDFMeetingImpl::createMeetingDeviceWithJoinState(int32_t joinState, std::function<void()> completion) {
  std::optional<std::string> name;
  if (isGuestUser_) {
    name = displayName();
    if (!name || meetingDeviceNameIsBlank(*name)) {
      // Without a name the server cannot admit a guest; waiting would never
      // end, so the attempt ends here.
      EUK_LOG_ERROR("Guest has no display name; not creating a meeting device.");
      leaveWithReason(WDFMeetingLeftReasonUnexpectedCodepath);
      return;
    }
  }
  const std::string inviteID = meetingJoinInfo_ ? meetingJoinInfo_->inviteID : std::string();
  beginTracerSection(wdf_meeting::kSectionCreateDevice);
  wdf_meeting::meetingLogger().info([&] {
    return LogMessage{"Creating meeting device with inviteID: ",
                      LogValue(inviteID, DataClassification::serverKnownUserData), "."};
  });
  addMark(wdf_meeting::kMarkCreateDeviceStarted);
  std::weak_ptr<WDFMeetingImpl> weak = weakSelf();
  collections_->deviceCollection()
      ->createForMeetingSpaceID(spaceId(), cloudMediaSessionID_, joinState, inviteID, name)
      .mapResult(platform::dispatch::DispatchQueue::main(),
                 [weak, completion = std::move(completion)](const AsyncResult<WDFMeetingDeviceRef>& result) {
                   auto meeting = weak.lock();
                   if (!meeting) return;
                   const bool ended = meeting->joinTracker_.currentState() == WDFMeetingJoinStateTerminated;
                   if (const Error* error = result.errorIf()) {
                     if (ended) {
                       EUK_LOG_INFO("Meeting left while `create meeting device` was pending. Ignore response.");
                       return;
                     }
                     if (meeting->joinTracker_.currentState() == WDFMeetingJoinStateJoining) {
                       meeting->addMark(wdf_meeting::kMarkJoinFailed);
                     }
                     meeting->addMark(wdf_meeting::kMarkCreateDeviceFailed);
                     EUK_LOG_ERROR("Failed to create meeting device. %@", WDFErrorDescription(*error));
                     meeting->leaveHandler_->handleRequestFailedWithError(*error, WDFMeetingRequestTypeDeviceCreate);
                     return;
                   }
                   if (ended) {
                     EUK_LOG_INFO("Meeting left while `create meeting device` was pending. Clean up local device.");
                     meeting->deleteLocalDeviceIfNeeded();
                     return;
                   }
                   meeting->endTracerSection(wdf_meeting::kSectionCreateDevice);
                   EUK_LOG_INFO("Create meeting device success.");
                   meeting->addMark(wdf_meeting::kMarkCreateDeviceDone);
                   const WDFMeetingDeviceRef& device = result.value();
                   if (meeting->multiModerationHelper_) meeting->multiModerationHelper_->setLocalDevice(device);
                   meeting->processLocalDevice(device);
                   if (completion) completion();
                 });
}

void WDFMeetingImpl::updateMeetingDeviceWithJoinState(int32_t joinState) {
  WDFMeetingDeviceRef local = localDevice();
  if (!local) {
    EUK_LOG_ERROR("No local device to update to joinState=%d.", joinState);
    leaveWithReason(WDFMeetingLeftReasonUnexpectedCodepath);
    return;
  }
  auto update = std::make_shared<v1::MeetingDevice>();
  update->set_meeting_device_id(local->meeting_device_id());
  update->set_join_state(static_cast<v1::MeetingDevice_JoinState>(joinState));
  update->set_participation_mode(
      static_cast<v1::ParticipationMode>(meetingJoinInfo_ ? meetingJoinInfo_->participationMode : 0));
  std::vector<std::string> maskPaths;
  if (meetingInfo_->arePronounsMilestone1Enabled &&
      !(meetingJoinInfo_ && meetingJoinInfo_->areClientSidePronounsEnabled)) {
    maskPaths.push_back("pronouns");
  }
  std::weak_ptr<WDFMeetingImpl> weak = weakSelf();
  auto send = [weak, update, joinState, maskPaths](WDFAddAcksResult result) {
    auto meeting = weak.lock();
    if (!meeting || meeting->joinTracker_.currentState() == WDFMeetingJoinStateTerminated) return;
    if (result != WDFAddAcksResultSuccess) {
      meeting->leaveHandler_->handleStreamingAcksFailedWithResult(result);
      return;
    }
    meeting->addMark(wdf_meeting::kMarkJoinStarted);
    meeting->beginTracerSection(wdf_meeting::kSectionUpdateDevice);
    meeting->collections_->deviceCollection()
        ->update(*update, maskPaths)
        .mapResult(platform::dispatch::DispatchQueue::main(),
                   [weak, joinState](const AsyncResult<WDFRequestResult>& outcome) {
                     auto meeting = weak.lock();
                     if (!meeting || meeting->joinTracker_.currentState() == WDFMeetingJoinStateTerminated) return;
                     if (const Error* error = outcome.errorIf()) {
                       EUK_LOG_ERROR("Failed to update joinState=%d, error=%@", joinState,
                                     WDFErrorDescription(*error));
                       meeting->addMark(wdf_meeting::kMarkJoinFailed);
                       meeting->leaveHandler_->handleRequestFailedWithError(*error,
                                                                            WDFMeetingRequestTypeDeviceJoinStateUpdate);
                       return;
                     }
                     EUK_LOG_INFO("Update device success.");
                     meeting->endTracerSection(wdf_meeting::kSectionUpdateDevice);
                     meeting->processLocalDevice(meeting->localDevice());
                   });
  };
  if (streamingHelper_) {
    streamingHelper_->addAcksToJoiningDevice(update, std::move(send));
  } else {
    send(WDFAddAcksResultSuccess);
  }
}

void WDFMeetingImpl::processLocalDevice(const WDFMeetingDeviceRef& device) {
  if (joinTracker_.currentState() == WDFMeetingJoinStateTerminated) {
    // A late answer must not restart what the leave ended.
    EUK_LOG_INFO("Meeting already ended; not processing the local device.");
    return;
  }
  if (!device) {
    EUK_LOG_INFO("No local device to process.");
    return;
  }
  const int32_t state = device->join_state();
  if (isKnocking_ && state != MeetingDeviceJoinState::KNOCKING) {
    addMark(wdf_meeting::kMarkKnockingWaitEnd);
    endTracerSection(wdf_meeting::kSectionKnockingWait);
  }
  if (isWaiting_ && state != MeetingDeviceJoinState::WAITING && state != MeetingDeviceJoinState::MISSING_CSE_KEY) {
    reportImpression(wdf_meeting::kImpressionJoinedAfterWaiting);
    addMark(wdf_meeting::kMarkModeratorWaitEnd);
    endTracerSection(wdf_meeting::kSectionModeratorWait);
  }
  switch (meetings::outcomeOfLocalJoinState(state)) {
    case meetings::LocalJoinStateOutcome::kJoin:
      if (isCseMeeting() && !vexalKeyData_) {
        EUK_LOG_INFO("Attempting to join a CSE meeting without VexalKeyData. Waiting until key is set.");
        return;
      }
      publishEvent(std::make_shared<const WDFLocalDeviceJoinedEvent>());
      joinMeeting();
      return;
    case meetings::LocalJoinStateOutcome::kPreJoin:
      if (tracer_) {
        tracer_->markJoinPath(state == MeetingDeviceJoinState::HIDDEN ? wdf_meeting::kJoinPathGreenroomHidden
                                                                      : wdf_meeting::kJoinPathGreenroomLobby);
      }
      didJoinGreenroom();
      return;
    case meetings::LocalJoinStateOutcome::kMonitorProgress:
      monitorWaitingToJoin(state);
      return;
    case meetings::LocalJoinStateOutcome::kRetryJoin:
      setIsKnocking(false);
      retryJoinToCompletePrerequisites();
      return;
    case meetings::LocalJoinStateOutcome::kFail:
    case meetings::LocalJoinStateOutcome::kUnexpected:
      EUK_LOG_ERROR("Local device in join state %d (%s); leaving.", state, meetings::joinStateName(state));
      leaveHandler_->failedToProcessLocalDevice(*device);
      return;
  }
}

void WDFMeetingImpl::monitorWaitingToJoin(int32_t joinState) {
  if (joinState == MeetingDeviceJoinState::WAITING || joinState == MeetingDeviceJoinState::MISSING_CSE_KEY) {
    if (!isWaiting_) {
      setIsWaiting(true);
      reportImpression(wdf_meeting::kImpressionWaitingForHost);
      addMark(wdf_meeting::kMarkModeratorWaitStart);
      beginTracerSection(wdf_meeting::kSectionModeratorWait);
    }
    scheduleProgressCheckTimer(meetingDeviceSeconds(wdf_meeting::kProgressCheckIntervalSeconds));
    return;
  }
  if (joinState != MeetingDeviceJoinState::KNOCKING) return;
  setIsKnocking(numKnockingProgressChecksMade_ < maxKnockingProgressChecks_);
  if (!isKnocking_) {
    leaveHandler_->handleKnockingTimedOutAfterWaitTime(static_cast<double>(numKnockingProgressChecksMade_) *
                                                       wdf_meeting::kProgressCheckIntervalSeconds);
    return;
  }
  if (numKnockingProgressChecksMade_++ == 0) {
    addMark(wdf_meeting::kMarkKnockingWaitStart);
    beginTracerSection(wdf_meeting::kSectionKnockingWait);
  }
  scheduleProgressCheckTimer(meetingDeviceSeconds(wdf_meeting::kProgressCheckIntervalSeconds));
}

void WDFMeetingImpl::scheduleProgressCheckTimer(platform::dispatch::Duration delay) {
  cancelProgressCheckTimer();
  const uint64_t generation = progressCheckGeneration_;
  progressCheckClock_ = platform::dispatch::sharedClock();
  std::weak_ptr<WDFMeetingImpl> weak = weakSelf();
  progressCheckTimer_ = progressCheckClock_->schedule(progressCheckClock_->now() + delay, [weak, generation] {
    platform::dispatch::DispatchQueue::main()->async([weak, generation] {
      auto meeting = weak.lock();
      if (!meeting || meeting->progressCheckGeneration_ != generation) return;
      meeting->progressCheckTimer_.reset();
      // After missing prerequisites the pending step is the re-send.
      if (meeting->pendingStepIsJoinResend_) {
        meeting->sendJoinAfterMissingPrerequisites();
      } else {
        meeting->retryJoiningMeeting();
      }
    });
  });
}

void WDFMeetingImpl::cancelProgressCheckTimer() {
  ++progressCheckGeneration_;
  pendingStepIsJoinResend_ = false;
  if (progressCheckTimer_ && progressCheckClock_) progressCheckClock_->cancel(*progressCheckTimer_);
  progressCheckTimer_.reset();
}

void WDFMeetingImpl::retryJoiningMeeting() {
  std::weak_ptr<WDFMeetingImpl> weak = weakSelf();
  collections_->deviceCollection()->list(
      spaceId(), [weak](std::vector<WDFMeetingDeviceRef> devices, std::optional<Error> error) {
        auto meeting = weak.lock();
        if (!meeting || meeting->joinTracker_.currentState() == WDFMeetingJoinStateTerminated) return;
        WDFMeetingDeviceRef local = meeting->localDevice();
        if (error) {
          EUK_LOG_ERROR("Unable to process devices with error: %@", WDFErrorDescription(*error));
          if (!local) return;
          if (local->join_state() == MeetingDeviceJoinState::KNOCKING) {
            // Counts towards the knocking limit and arms the next check.
            meeting->processLocalDevice(local);
          } else if (local->join_state() == MeetingDeviceJoinState::WAITING ||
                     local->join_state() == MeetingDeviceJoinState::MISSING_CSE_KEY) {
            // Waiting has no limit: one transient error must not strand the
            // user, so check again without counting.
            meeting->scheduleProgressCheckTimer(meetingDeviceSeconds(wdf_meeting::kProgressCheckIntervalSeconds));
          }
          return;
        }
        if (!local) return;
        for (const WDFMeetingDeviceRef& device : devices) {
          if (device && device->meeting_device_id() == local->meeting_device_id()) {
            meeting->processLocalDevice(device);
            return;
          }
        }
      });
}

void WDFMeetingImpl::retryJoinToCompletePrerequisites() {
  const WDFRequestRetryPolicy& policy = meetingInfo_->retryPolicy;
  if (missingPrerequisitesRetries_ >= policy.maxAttempts()) {
    EUK_LOG_ERROR("Local device still misses prerequisites after %d join attempts.", missingPrerequisitesRetries_);
    leaveHandler_->handleMissingPrerequisitesRetriesExhaustedAfterAttempts(missingPrerequisitesRetries_);
    return;
  }
  ++missingPrerequisitesRetries_;
  // The first re-send goes at once, later ones after the policy's delays.
  const double delay = missingPrerequisitesRetries_ == 1 ? 0 : policy.delayBeforeRetry(missingPrerequisitesRetries_ - 1);
  if (delay <= 0) {
    sendJoinAfterMissingPrerequisites();
    return;
  }
  scheduleProgressCheckTimer(meetingDeviceSeconds(delay));
  pendingStepIsJoinResend_ = true;
}

void WDFMeetingImpl::sendJoinAfterMissingPrerequisites() {
  if (!meetingInfo_->isAckFallbackEnabled || !streamingHelper_) {
    updateMeetingDeviceWithJoinState(MeetingDeviceJoinState::JOINED);
    return;
  }
  std::weak_ptr<WDFMeetingImpl> weak = weakSelf();
  streamingHelper_->getAckDetailIfNeeded().then(platform::dispatch::DispatchQueue::main(), [weak](const Void&) {
    auto meeting = weak.lock();
    if (!meeting || meeting->joinTracker_.currentState() == WDFMeetingJoinStateTerminated) return;
    meeting->updateMeetingDeviceWithJoinState(MeetingDeviceJoinState::JOINED);
  });
}

void WDFMeetingImpl::didJoinGreenroom() {
  EUK_LOG_INFO("Successfully joined the meeting greenroom.");
  joinTracker_.advanceState(WDFMeetingJoinStateInGreenroom);
  publishWithSignpost("WDFMeetingJoinedGreenroomEvent", std::make_shared<const WDFMeetingJoinedGreenroomEvent>(
                                                            collections_->spaceCollection()->meetingSpaceInfo()));
  collections_->startSyncing();
}

void WDFMeetingImpl::joinMeeting() {
  setIsKnocking(false);
  setIsWaiting(false);
  addCallSubscriptions();
  if (isLivestream()) {
    call_->join(BOJTolvaneCallResolveInfo());
    return;
  }
  collections_->startSyncing();
  auto devices = collections_->deviceCollection();
  devices->removeSubscriber(this, WDFCollectionResourcesModifiedEvent::staticEventClass());
  devices->addSubscriber<WDFCollectionResourcesModifiedEvent>(
      shared_from_this(), [](WDFMeetingImpl& meeting, const WDFCollectionResourcesModifiedEvent& event) {
        meeting.handleDevicesModifiedEvent(event);
      });
  if (auto token = headerManager_->currentToken()) {
    chat::frontend::tolvanes::SyncMetadata_TolvaneCookie cookie;
    cookie.set_cookie(token->cookie);
    cookie.set_timestamp(token->timestamp);
    call_->setTolvaneCookie(cookie);
  }
  BOJTolvaneCallResolveInfo resolveInfo;
  resolveInfo.tolvaneID = devices->tolvaneID().value_or("");
  if (auto local = localDevice()) resolveInfo.localParticipantID = local->meeting_device_id();
  resolveInfo.meetingSpaceID = spaceId();
  if (auto space = collections_->spaceCollection()->resource()) resolveInfo.meetingCode = space->meeting_code();
  resolveInfo.vexalKeyData = vexalKeyData_;
  if (isGuestUser_) resolveInfo.syntheticID = meetingInfo_->uuidPerAppInstall.value_or("");
  resolveInfo.isCompanionMode = meetingJoinInfo_ && meetingJoinInfo_->participationMode == 2;
  call_->join(resolveInfo);
}

void WDFMeetingImpl::setIsKnocking(bool knocking) {
  if (isKnocking_ == knocking) return;
  isKnocking_ = knocking;
  if (knocking) {
    publishEvent(std::make_shared<const WDFMeetingKnockingStartedEvent>());
    return;
  }
  WDFMeetingDeviceRef local = localDevice();
  const bool accepted = local && (local->join_state() == MeetingDeviceJoinState::JOINED ||
                                  local->join_state() == MeetingDeviceJoinState::MISSING_PREREQUISITES);
  publishEvent(std::make_shared<const WDFMeetingKnockingStoppedEvent>(accepted));
}

void WDFMeetingImpl::setIsWaiting(bool waiting) {
  if (isWaiting_ == waiting) return;
  isWaiting_ = waiting;
  if (waiting) {
    publishEvent(std::make_shared<const WDFMeetingWaitingStartedEvent>());
  } else {
    publishEvent(std::make_shared<const WDFMeetingWaitingStoppedEvent>());
  }
}

void WDFMeetingImpl::handleDevicesModifiedEvent(const WDFCollectionResourcesEvent& event) {
  WDFMeetingDeviceRef device = getLocalDeviceFromResources(event.resources());
  if (!device || meetingInfo_->videoCallOptions->skip_handling_remote_mute()) return;
  if (!device->has_audio_mute_request() || device->audio_mute_request().by_meeting_device_id().empty()) return;
  const std::string by = device->audio_mute_request().by_meeting_device_id();
  EUK_LOG_INFO("Local device has been muted by: %@.", by);
  if (auto capture = call_->audioCapture()) capture->setMuted(true);
  clearPendingRemoteMuteRequests();
}

void WDFMeetingImpl::handleDevicesDeletedEvent(const WDFCollectionResourcesEvent& event) {
  if (WDFMeetingDeviceRef device = getLocalDeviceFromResources(event.resources())) {
    leaveHandler_->localDeviceRemovedWithDevice(*device);
  }
}

WDFMeetingDeviceRef WDFMeetingImpl::getLocalDeviceFromResources(const std::vector<WDFResourceRef>& resources) const {
  WDFMeetingDeviceRef local = localDevice();
  if (!local) return nullptr;
  for (const WDFResourceRef& resource : resources) {
    auto device = std::dynamic_pointer_cast<const v1::MeetingDevice>(resource);
    if (device && device->meeting_device_id() == local->meeting_device_id()) return device;
  }
  return nullptr;
}

std::optional<std::string> WDFMeetingImpl::displayName() const {
  auto delegate = delegate_.lock();
  return delegate ? delegate->displayName() : std::nullopt;
}
