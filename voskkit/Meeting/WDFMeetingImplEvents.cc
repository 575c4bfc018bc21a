// Reactions to the call, its pushes and the collections, and the media
// switches the embedder passes to the call.

#include <chrono>
#include <utility>

#include "app/Logging/EUKLog.h"
#include "platform/dispatch/DispatchQueue.h"
#include "protos/wire/chat/frontend/tolvanes/push_notification.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/error_details.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/push_notifications.pb.h"
#include "tolvaneskit/Call/BOJTolvaneCallEvents.h"
#include "tolvaneskit/Call/BOJTolvaneCalling.h"
#include "voskkit/Meeting/WDFMeetingImpl.h"
#include "voskkit/Meeting/WDFMeetingImplInternal.h"
#include "voskkit/Signaling/WDFGRPCErrors.h"
#include "voskkit/Values/WDFMeetingEvents.h"
#include "voskkit/Values/WDFMeetingInfo.h"

namespace {

namespace v1 = zintra::rtc::meetings::v1;

constexpr long kMeetingEventsFailedPrecondition = 9;

const char* meetingEventsSwitchText(bool enabled) { return enabled ? "enabled" : "disabled"; }

}  // namespace

void WDFMeetingImpl::addCallSubscriptions() {
  if (addedCallSubscriptions_) return;
  addedCallSubscriptions_ = true;
  auto self = shared_from_this();
  call_->addSubscriber<BOJTolvaneCallJoinedEvent>(
      self, [](WDFMeetingImpl& meeting, const BOJTolvaneCallJoinedEvent&) { meeting.handleCallJoinedEvent(); });
  call_->addSubscriber<BOJTolvaneCallJoinErrorEvent>(
      self, [](WDFMeetingImpl& meeting, const BOJTolvaneCallJoinErrorEvent& event) {
        meeting.handleCallJoinErrorEvent(event);
      });
  call_->addSubscriber<BOJTolvaneCallMeetingsPushNotificationEvent>(
      self, [](WDFMeetingImpl& meeting, const BOJTolvaneCallMeetingsPushNotificationEvent& event) {
        meeting.handlePushEvent(event);
      });
  call_->addSubscriber<BOJTolvaneCallMeetingsViewerEvent>(
      self, [](WDFMeetingImpl& meeting, const BOJTolvaneCallMeetingsViewerEvent& event) {
        if (event.resource()) meeting.collections_->handleViewerEvent(*event.resource());
      });
  call_->addSubscriber<BOJTolvaneCallMeetingsCaptionsEvent>(
      self, [](WDFMeetingImpl& meeting, const BOJTolvaneCallMeetingsCaptionsEvent& event) {
        meeting.publishEvent(std::make_shared<const WDFMeetingCaptionsEvent>(event.captionsEvent()));
      });
  call_->addSubscriber<BOJTolvaneCallMeetingsCaptionsEnabledEvent>(
      self, [](WDFMeetingImpl& meeting, const BOJTolvaneCallMeetingsCaptionsEnabledEvent& event) {
        meeting.publishEvent(std::make_shared<const WDFMeetingCaptionsEnabledEvent>(event.captionsEnabled()));
      });
  call_->addSubscriber<BOJVideoCaptureCreatedEvent>(
      self, [](const std::shared_ptr<WDFMeetingImpl>& meeting, const std::shared_ptr<const BOJVideoCaptureCreatedEvent>& event) {
        meeting->publishEvent(event);
      });
  call_->addSubscriber<BOJCaptionsLanguageUpdatedEvent>(
      self, [](WDFMeetingImpl& meeting, const BOJCaptionsLanguageUpdatedEvent& event) {
        meeting.publishEvent(std::make_shared<const WDFMeetingCaptionsLanguageUpdatedEvent>(
            event.displayLanguage(), event.spokenLanguage(), event.captionsEnabled()));
      });
  call_->addSubscriber<BOJTolvaneCallMeetingsReactionsReceivedEvent>(
      self, [](WDFMeetingImpl& meeting, const BOJTolvaneCallMeetingsReactionsReceivedEvent& event) {
        meeting.publishEvent(std::make_shared<const WDFMeetingReactionsReceivedEvent>(event.notification()));
      });
  call_->addSubscriber<BOJTolvaneCallMeetingsLocalDownstreamAvailabilityChangeEvent>(
      self, [](WDFMeetingImpl& meeting, const BOJTolvaneCallMeetingsLocalDownstreamAvailabilityChangeEvent& event) {
        meeting.publishEvent(std::make_shared<const WDFMeetingLocalDownstreamAvailabilityChangeEvent>(event.available()));
      });
  call_->addSubscriber<BOJTolvaneCallMeetingsCloudBlurStateChangeEvent>(
      self, [](WDFMeetingImpl& meeting, const BOJTolvaneCallMeetingsCloudBlurStateChangeEvent& event) {
        meeting.publishEvent(std::make_shared<const WDFMeetingCloudBlurStateChangeEvent>(event.state(), event.radius()));
      });
  call_->addSubscriber<BOJConnectivityChangedEvent>(
      self, [](WDFMeetingImpl& meeting, const BOJConnectivityChangedEvent& event) {
        meeting.publishEvent(std::make_shared<const WDFConnectivityChangedEvent>(event.isConnected()));
      });
}

void WDFMeetingImpl::handleCallJoinedEvent() {
  addMark(wdf_meeting::kMarkJoinDone);
  const bool advanced = joinTracker_.advanceState(WDFMeetingJoinStateJoined);
  if (!advanced && joinTracker_.currentState() == WDFMeetingJoinStateTerminated) {
    // The leave already ended the meeting: announcing a join now would
    // contradict the left event.
    EUK_LOG_INFO("Call joined after the meeting ended; not publishing the joined event.");
    return;
  }
  EUK_LOG_INFO("Meeting joined.");
  std::shared_ptr<const WDFMeetingSpaceInfo> spaceInfo;
  if (isLivestream()) {
    setIsWaiting(false);
  } else {
    WDFMeetingDeviceRef local = localDevice();
    if (local && local->deleted()) {
      leaveHandler_->localDeviceRemovedWithDevice(*local);
      return;
    }
    auto devices = collections_->deviceCollection();
    devices->removeSubscriber(this, WDFCollectionResourcesDeletedEvent::staticEventClass());
    devices->addSubscriber<WDFCollectionResourcesDeletedEvent>(
        shared_from_this(), [](WDFMeetingImpl& meeting, const WDFCollectionResourcesDeletedEvent& event) {
          meeting.handleDevicesDeletedEvent(event);
        });
    spaceInfo = collections_->spaceCollection()->meetingSpaceInfo();
  }
  publishWithSignpost("WDFMeetingJoinedEvent", std::make_shared<const WDFMeetingJoinedEvent>(spaceInfo));
}

void WDFMeetingImpl::handleCallJoinErrorEvent(const BOJTolvaneCallJoinErrorEvent& event) {
  addMark(wdf_meeting::kMarkJoinFailed);
  leaveHandler_->handleTolvaneCallJoinError(event.localizedDescription());
  cleanUpAndPublishMeetingLeftEvent();
}

void WDFMeetingImpl::handleCallLeftEvent(const BOJTolvaneCallLeftEvent& event) {
  EUK_LOG_INFO("Meeting ended with end cause: %d", event.endCause());
  if (!call_->isConnected() && event.endCause() != 0) addMark(wdf_meeting::kMarkJoinFailed);
  if (!leaveHandler_->hasHandledLeaveCall()) {
    cancelProgressCheckTimer();
    joinTracker_.advanceState(WDFMeetingJoinStateTerminated);
    leaveHandler_->handleTolvaneCallLeft(event.startupEventCode(), event.endCause());
  }
  cleanUpAndPublishMeetingLeftEvent();
}

void WDFMeetingImpl::handlePushEvent(const BOJTolvaneCallMeetingsPushNotificationEvent& event) {
  const auto& push = event.pushNotification();
  if (!push || !push->has_meetings_update()) return;
  const v1::MeetingsPushNotification& update = push->meetings_update();
  const auto& options = *meetingInfo_->videoCallOptions;
  std::shared_ptr<WDFCollection> target;
  bool enabled = true;
  switch (update.type_case()) {
    case v1::MeetingsPushNotification::kDevicesUpdate:
      target = collections_->deviceCollection();
      break;
    case v1::MeetingsPushNotification::kSpaceUpdate:
      target = collections_->spaceCollection();
      break;
    case v1::MeetingsPushNotification::kMessagesUpdate:
      target = collections_->messageCollection();
      break;
    case v1::MeetingsPushNotification::kPollSeriesUpdate:
      target = collections_->pollSeriesMetadataCollection();
      enabled = options.enable_polls();
      break;
    case v1::MeetingsPushNotification::kPollsUpdate:
      target = collections_->pollCollection();
      enabled = options.enable_polls();
      break;
    case v1::MeetingsPushNotification::kQuestionSeriesUpdate:
      target = collections_->questionSeriesMetadataCollection();
      enabled = options.enable_questions();
      break;
    case v1::MeetingsPushNotification::kQuestionsUpdate:
      target = collections_->questionCollection();
      enabled = options.enable_questions();
      break;
    case v1::MeetingsPushNotification::kBreakoutStateUpdate:
      target = collections_->breakoutStateCollection();
      enabled = options.enable_breakout_rooms();
      break;
    case v1::MeetingsPushNotification::kBreakoutMembersUpdate:
      target = collections_->breakoutMemberCollection();
      enabled = options.enable_breakout_rooms();
      break;
    case v1::MeetingsPushNotification::kHandRaisesUpdate:
      target = collections_->handRaiseCollection();
      enabled = options.enable_hand_raise();
      break;
    case v1::MeetingsPushNotification::kInvitesUpdate:
      target = collections_->inviteCollection();
      enabled = options.enable_invite();
      break;
    default:
      EUK_LOG_INFO("Unknown push type.");
      return;
  }
  if (!enabled) return;
  if (!target) {
    EUK_LOG_ERROR("No collection for push type %d.", static_cast<int>(update.type_case()));
    return;
  }
  target->handlePushNotification(update);
}

// ---- Sync delegate ----

bool WDFMeetingImpl::shouldSyncBreakoutRooms() const {
  if (!meetingInfo_->videoCallOptions->enable_breakout_rooms()) return false;
  WDFMeetingDeviceRef local = localDevice();
  if (!local) return false;
  for (int feature : local->features()) {
    if (feature == v1::MeetingDevice::FEATURE_BREAKOUT_ROOMS) return true;
  }
  return false;
}

bool WDFMeetingImpl::shouldSyncPolls() const {
  WDFMeetingDeviceRef local = localDevice();
  return meetingInfo_->videoCallOptions->enable_polls() && local && local->join_state() == v1::MeetingDevice::JOINED;
}

bool WDFMeetingImpl::shouldSyncQuestions() const {
  WDFMeetingDeviceRef local = localDevice();
  return meetingInfo_->videoCallOptions->enable_questions() && local &&
         local->join_state() == v1::MeetingDevice::JOINED;
}

void WDFMeetingImpl::handleCollectionSyncEncounteredFatalError(const Error& error) {
  if (didHandleConferenceGoneError(error)) return;
  if (!meetingInfo_->isTerminateMeetingFromFatalRPCErrorEnabled ||
      joinTracker_.currentState() == WDFMeetingJoinStateTerminated) {
    EUK_LOG_ERROR("Collection sync failed: %@", WDFErrorDescription(error));
    return;
  }
  reportImpression(wdf_meeting::kImpressionTerminatedFromFailedSync, error.localizedDescription());
  leaveHandler_->handleRequestFailedWithError(error, WDFMeetingRequestTypeCollectionSync);
}

bool WDFMeetingImpl::didHandleConferenceGoneError(const Error& error) {
  if (error.code() != kMeetingEventsFailedPrecondition) return false;
  auto details = WDFErrorDetailsFromError(error);
  if (!details || details->sync_meeting_space_error() != 1) return false;
  std::weak_ptr<WDFMeetingImpl> weak = weakSelf();
  auto clock = platform::dispatch::sharedClock();
  const auto delay = std::chrono::duration_cast<platform::dispatch::Duration>(
      std::chrono::duration<double>(std::max(0.0, meetingInfo_->pushReorderTimeout)));
  // Give a push that is still on its way the chance to arrive first.
  clock->schedule(clock->now() + delay, [weak] {
    platform::dispatch::DispatchQueue::main()->async([weak] {
      if (auto meeting = weak.lock()) meeting->leaveHandler_->handleConferenceGone();
    });
  });
  EUK_LOG_INFO("Handling conference gone error and waiting for missing push.");
  return true;
}

// ---- Media switches ----

void WDFMeetingImpl::setCaptionsEnabled(bool enabled) {
  EUK_LOG_INFO("Captions were %@.", std::string(meetingEventsSwitchText(enabled)));
  call_->setCaptionsEnabled(enabled);
}

void WDFMeetingImpl::setCloudDenoiserEnabled(bool enabled) {
  EUK_LOG_INFO("Cloud denoiser was %@.", std::string(meetingEventsSwitchText(enabled)));
  call_->setCloudDenoiserEnabled(enabled);
}

void WDFMeetingImpl::setMobileDenoiserEnabled(bool enabled) {
  EUK_LOG_INFO("Mobile denoiser was %@.", std::string(meetingEventsSwitchText(enabled)));
  call_->setMobileDenoiserEnabled(enabled, [enabled](std::optional<Error> error) {
    if (error) {
      EUK_LOG_ERROR("Failed to set mobile denoiser to %@. %@", std::string(meetingEventsSwitchText(enabled)),
                    WDFErrorDescription(*error));
    }
  });
}

void WDFMeetingImpl::setCloudBlurRadius(int32_t radius) {
  EUK_LOG_INFO("Cloud blur radius: %d", radius);
  call_->setCloudBlurRadius(radius);
}

void WDFMeetingImpl::clearPendingRemoteMuteRequests() {
  EUK_LOG_INFO("Revoking pending remote mute requests.");
  WDFMeetingDeviceRef local = localDevice();
  if (!local) return;
  v1::MeetingDevice update;
  update.set_meeting_device_id(local->meeting_device_id());
  update.mutable_audio_mute_request()->set_by_meeting_device_id("");
  collections_->deviceCollection()->update(update).mapResult(
      platform::dispatch::DispatchQueue::main(), [](const AsyncResult<WDFRequestResult>& result) {
        if (const Error* error = result.errorIf()) {
          EUK_LOG_ERROR("Failed to acknowledge mute request. %@", WDFErrorDescription(*error));
        } else {
          EUK_LOG_INFO("Mute request cleared.");
        }
      });
}

void WDFMeetingImpl::setVexalKeyData(std::shared_ptr<const communication::meetings::cse::VexalKeyData> keyData) {
  EUK_LOG_INFO("Applying VexalKeyData.");
  vexalKeyData_ = std::move(keyData);
  // Without a device there is nothing held back; the key goes to the call
  // when the join starts.
  if (WDFMeetingDeviceRef local = localDevice()) processLocalDevice(local);
}
