// The join flows: the pre-join stage, joining, a new meeting, the media
// session, the meeting space and the token and media-session events.

#include <utility>

#include "app/Logging/EUKLog.h"
#include "protos/wire/chat/frontend/tolvanes/sync_metadata.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/meeting_id.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"
#include "tolvaneskit/Call/BOJCallReporters.h"
#include "tolvaneskit/Call/BOJTolvaneCallEvents.h"
#include "tolvaneskit/Call/BOJTolvaneCalling.h"
#include "voskkit/Meeting/WDFMeetingImpl.h"
#include "voskkit/Meeting/WDFMeetingImplInternal.h"
#include "voskkit/Signaling/WDFMeetingDependenciesFactory.h"
#include "voskkit/Signaling/WDFStatefulHeaderManager.h"
#include "voskkit/Usage/WDFBramwispManager.h"
#include "voskkit/Values/WDFMeetingEvents.h"
#include "voskkit/Values/WDFMeetingInfo.h"

namespace {

namespace v1 = zintra::rtc::meetings::v1;

// The cookie message the call takes, from the header manager's token.
std::optional<chat::frontend::tolvanes::SyncMetadata_TolvaneCookie> meetingJoinCookieOf(
    const WDFStatefulHeaderManager& headerManager) {
  auto token = headerManager.currentToken();
  if (!token) return std::nullopt;
  chat::frontend::tolvanes::SyncMetadata_TolvaneCookie cookie;
  cookie.set_cookie(token->cookie);
  cookie.set_timestamp(token->timestamp);
  return cookie;
}

}  // namespace

void WDFMeetingImpl::joinGreenroom(const WDFMeetingJoinInfo& joinInfo) {
  if (!joinTracker_.advanceState(WDFMeetingJoinStateJoiningGreenroom)) {
    EUK_LOG_INFO("joinGreenroom in progress or has been superseded; not continuing further.");
    return;
  }
  reportImpression(wdf_meeting::kImpressionJoinGreenroomRequested, joinInfo.debugDescription());
  EUK_LOG_INFO("Joining a meeting greenroom.");
  joinWithJoinInfo(joinInfo);
}

void WDFMeetingImpl::join(const WDFMeetingJoinInfo& joinInfo) {
  if (!joinTracker_.advanceState(WDFMeetingJoinStateJoining)) {
    EUK_LOG_INFO("Join in progress or has been superseded; not continuing further.");
    return;
  }
  reportImpression(wdf_meeting::kImpressionJoinRequested, joinInfo.debugDescription());
  EUK_LOG_INFO("Joining a meeting.");
  joinWithJoinInfo(joinInfo);
}

void WDFMeetingImpl::joinNewMeeting() {
  if (!joinTracker_.advanceState(WDFMeetingJoinStateJoining)) {
    EUK_LOG_INFO("Join in progress or has been superseded; not continuing further.");
    return;
  }
  isNewMeeting_ = true;
  if (tracer_) tracer_->markJoinPath(wdf_meeting::kJoinPathNewMeeting);
  reportImpression(wdf_meeting::kImpressionJoinRequested, "New Meeting");
  EUK_LOG_INFO("Joining a new meeting.");
  joinWithJoinInfo(std::nullopt);
}

void WDFMeetingImpl::joinWithJoinInfo(const std::optional<WDFMeetingJoinInfo>& joinInfo) {
  if (joinInfo && !meetingJoinInfo_) {
    meetingJoinInfo_ = joinInfo;
    const std::string description = joinInfo->debugDescription();
    wdf_meeting::meetingLogger().info([&] {
      return LogMessage{"WDFMeeting storing join info: ",
                        LogValue(description, DataClassification::serverKnownUserData)};
    });
  }
  if (joinTracker_.currentState() == WDFMeetingJoinStateJoining) addMark(wdf_meeting::kMarkJoinStarted);

  if (isLivestream()) {
    // A livestream needs no meeting space and no local device.
    setUpMediaSessionWithJoinInfo(joinInfo);
    joinMeeting();
    return;
  }
  if (!streamingHelper_) {
    streamingHelper_ = params_.dependencies->makeStreamingHelper(
        std::weak_ptr<WDFMeetingPrivate>(std::static_pointer_cast<WDFMeetingPrivate>(shared_from_this())));
  }
  if (call_->isInitialState()) {
    if (isGuestUser_) {
      // A guest's media session needs the first meeting token.
      isWaitingForToken_ = true;
    } else {
      isWaitingForToken_ = false;
      setUpMediaSessionWithJoinInfo(joinInfo);
    }
    if (!subscribedToTokenEvents_) {
      subscribedToTokenEvents_ = true;
      auto self = shared_from_this();
      headerManager_->addSubscriber<WDFTokenChangedEvent>(
          self, [](WDFMeetingImpl& meeting, const WDFTokenChangedEvent&) { meeting.handleTokenChangedEvent(); });
      headerManager_->addSubscriber<WDFTokenExpiredEvent>(
          self, [](WDFMeetingImpl& meeting, const WDFTokenExpiredEvent&) { meeting.handleTokenExpiredEvent(); });
    }
  }
  const bool hasSpace = collections_->spaceCollection()->resource() != nullptr;
  if (hasSpace && !cloudMediaSessionID_.empty()) {
    // Join from the pre-join stage: the device exists and is updated.
    createOrUpdateMeetingDeviceWithJoinState(wantedDeviceJoinState());
    return;
  }
  if (hasSpace && localDevice() && joinTracker_.currentState() == WDFMeetingJoinStateJoining) {
    // A device made before the media session (a guest's) cannot join yet;
    // dropping the request would leave the call waiting for ever.
    EUK_LOG_INFO("Join waits for the media session.");
    isJoinWaitingForMediaSession_ = true;
    return;
  }
  // With a space but no media session yet, the media-session event creates
  // the device.
  if (!hasSpace) createOrResolveMeetingSpace();
}

int32_t WDFMeetingImpl::wantedDeviceJoinState() const {
  return joinTracker_.currentState() == WDFMeetingJoinStateJoiningGreenroom ? v1::MeetingDevice::HIDDEN
                                                                            : v1::MeetingDevice::JOINED;
}

void WDFMeetingImpl::setUpMediaSessionWithJoinInfo(const std::optional<WDFMeetingJoinInfo>& joinInfo) {
  EUK_LOG_INFO("VoskKit signpost begin: %s", "SetupMediaSession");
  auto self = shared_from_this();
  call_->removeSubscriber(this, BOJTolvaneCallCloudMediaSessionIDAvailableEvent::staticEventClass());
  call_->removeSubscriber(this, BOJTolvaneCallViewerWaitingEvent::staticEventClass());
  call_->addSubscriber<BOJTolvaneCallCloudMediaSessionIDAvailableEvent>(
      self, [](WDFMeetingImpl& meeting, const BOJTolvaneCallCloudMediaSessionIDAvailableEvent& event) {
        meeting.handleCloudMediaSessionIDEvent(event);
      });
  call_->addSubscriber<BOJTolvaneCallViewerWaitingEvent>(
      self, [](WDFMeetingImpl& meeting, const BOJTolvaneCallViewerWaitingEvent&) { meeting.setIsWaiting(true); });
  auto meetingId = meetingIdForJoinInfo(joinInfo);
  call_->prepare(startAction_, meetingId ? *meetingId : com::zintra::wolk::mediaengines::sdk::MeetingId());
}

void WDFMeetingImpl::createOrResolveMeetingSpace() {
  std::weak_ptr<WDFMeetingImpl> weak = weakSelf();
  auto completion = [weak](WDFMeetingSpaceRef space, std::optional<Error> error) {
    if (auto meeting = weak.lock()) meeting->handleMeetingSpaceAnswer(space, error);
  };
  auto spaces = collections_->spaceCollection();
  const WDFMeetingJoinInfo joinInfo = meetingJoinInfo_.value_or(WDFMeetingJoinInfo());
  if (isNewMeeting_) {
    EUK_LOG_INFO("Attempting to create new meeting.");
    spaces->create(completion);
  } else if (!joinInfo.tolvanesChatGroupID.empty()) {
    wdf_meeting::meetingLogger().info([&] {
      return LogMessage{"Attempting to join meeting with Chat ID: ",
                        LogValue(joinInfo.tolvanesChatGroupID, DataClassification::serverKnownUserData)};
    });
    spaces->resolveWithTolvanesChatGroupID(joinInfo.tolvanesChatGroupID, joinInfo.isAudioCall, completion);
  } else if (!joinInfo.meetingCode.empty()) {
    wdf_meeting::meetingLogger().info([&] {
      return LogMessage{"Attempting to join meeting with code or alias: ",
                        LogValue(joinInfo.meetingCode, DataClassification::serverKnownUserData)};
    });
    spaces->resolveWithCode(joinInfo.meetingCode, completion);
  } else {
    wdf_meeting::meetingLogger().info([&] {
      return LogMessage{"Attempting to join meeting with URL: ",
                        LogValue(joinInfo.meetingURL, DataClassification::serverKnownUserData)};
    });
    spaces->resolveWithURL(joinInfo.meetingURL, completion);
  }
  if (isNewMeeting_) {
    addMark(wdf_meeting::kMarkCreateSpaceStarted);
    beginTracerSection(wdf_meeting::kSectionCreateSpace);
  } else {
    addMark(wdf_meeting::kMarkResolveSpaceStarted);
    beginTracerSection(wdf_meeting::kSectionResolveSpace);
  }
}

void WDFMeetingImpl::handleMeetingSpaceAnswer(const WDFMeetingSpaceRef& space, const std::optional<Error>& error) {
  if (joinTracker_.currentState() == WDFMeetingJoinStateTerminated) {
    EUK_LOG_INFO("Meeting left while meeting space request was pending, ignoring response.");
    return;
  }
  if (error || !space) {
    const Error failure = error.value_or(Error(kWDFGRPCErrorDomain, 13, {}));
    if (isNewMeeting_) {
      EUK_LOG_ERROR("Meeting space create failed. %@", WDFErrorDescription(failure));
      addMark(wdf_meeting::kMarkCreateSpaceFailed);
      leaveHandler_->handleRequestFailedWithError(failure, WDFMeetingRequestTypeSpaceCreate);
    } else {
      EUK_LOG_ERROR("Meeting space resolve failed. %@", WDFErrorDescription(failure));
      if (joinTracker_.currentState() == WDFMeetingJoinStateJoining) addMark(wdf_meeting::kMarkJoinFailed);
      addMark(wdf_meeting::kMarkResolveSpaceFailed);
      leaveHandler_->handleRequestFailedWithError(failure, WDFMeetingRequestTypeSpaceResolve);
    }
    return;
  }
  if (bramwispManager_) bramwispManager_->updateMeetingSpace(*space);
  if (isNewMeeting_) {
    addMark(wdf_meeting::kMarkCreateSpaceDone);
    endTracerSection(wdf_meeting::kSectionCreateSpace);
    publishWithSignpost("WDFMeetingCreatedEvent", std::make_shared<const WDFMeetingCreatedEvent>(
                                                      collections_->spaceCollection()->meetingSpaceInfo()));
  } else {
    addMark(wdf_meeting::kMarkResolveSpaceDone);
    endTracerSection(wdf_meeting::kSectionResolveSpace);
  }
  // Whichever of the space and the media-session id comes second creates the
  // device.
  if (cloudMediaSessionID_.empty()) return;
  EUK_LOG_INFO("Meeting space resolve success.");
  if (!isGuestUser_) createMeetingDeviceWithJoinState(wantedDeviceJoinState(), nullptr);
}

void WDFMeetingImpl::handleCloudMediaSessionIDEvent(const BOJTolvaneCallCloudMediaSessionIDAvailableEvent& event) {
  EUK_LOG_INFO("VoskKit signpost end: %s", "SetupMediaSession");
  cloudMediaSessionID_ = event.cloudSessionID();
  if (isLivestream()) return;
  const bool hasSpace = collections_->spaceCollection()->resource() != nullptr;
  if (WDFMeetingDeviceRef device = localDevice(); hasSpace && device) {
    EUK_LOG_INFO("Notifying server that we have failed over to a new media session.");
    v1::MeetingDevice update;
    update.set_meeting_device_id(device->meeting_device_id());
    update.set_cloud_session_id(cloudMediaSessionID_);
    std::weak_ptr<WDFMeetingImpl> weak = weakSelf();
    const bool joinWaiting = std::exchange(isJoinWaitingForMediaSession_, false);
    collections_->deviceCollection()->update(update).mapResult(
        platform::dispatch::DispatchQueue::main(), [weak, joinWaiting](const AsyncResult<WDFRequestResult>& result) {
          const Error* error = result.errorIf();
          if (!error) {
            EUK_LOG_INFO("Updated cloud media session ID after failover.");
            // Only now does the server know the session the device joins with.
            auto meeting = joinWaiting ? weak.lock() : nullptr;
            if (meeting && meeting->joinTracker_.currentState() == WDFMeetingJoinStateJoining) {
              meeting->createOrUpdateMeetingDeviceWithJoinState(meeting->wantedDeviceJoinState());
            }
            return;
          }
          EUK_LOG_ERROR("Failed to update cloud media session ID after failover. %@", WDFErrorDescription(*error));
          if (auto meeting = weak.lock()) {
            meeting->leaveHandler_->handleRequestFailedWithError(*error,
                                                                 WDFMeetingRequestTypeDeviceCloudSessionUpdate);
          }
        });
    return;
  }
  const uint64_t state = joinTracker_.currentState();
  if (!isGuestUser_ && hasSpace &&
      (state == WDFMeetingJoinStateJoiningGreenroom || state == WDFMeetingJoinStateJoining)) {
    createMeetingDeviceWithJoinState(wantedDeviceJoinState(), nullptr);
  }
}

void WDFMeetingImpl::handleTokenChangedEvent() {
  const bool passCookie = call_->isReadyForJoin() || call_->isConnected() || (isGuestUser_ && call_->isInitialState());
  if (passCookie) {
    if (auto cookie = meetingJoinCookieOf(*headerManager_)) call_->setTolvaneCookie(*cookie);
  }
  reportImpression(wdf_meeting::kImpressionTokenUpdated);
  if (isWaitingForToken_) {
    isWaitingForToken_ = false;
    setUpMediaSessionWithJoinInfo(meetingJoinInfo_);
  }
}

void WDFMeetingImpl::handleTokenExpiredEvent() {
  switch (joinTracker_.currentState()) {
    case WDFMeetingJoinStateNotStarted:
      EUK_LOG_INFO("WDFMeeting found expired token in initial state, this should not happen.");
      break;
    case WDFMeetingJoinStateJoiningGreenroom:
    case WDFMeetingJoinStateInGreenroom:
    case WDFMeetingJoinStateJoining:
      EUK_LOG_INFO("WDFMeeting leaving meeting due to expired token.");
      leaveHandler_->handleTokenExpired();
      break;
    case WDFMeetingJoinStateJoined:
      EUK_LOG_INFO("WDFMeeting found expired token while joined.");
      break;
    default:
      EUK_LOG_INFO("WDFMeeting found expired token but meeting is already terminated.");
      break;
  }
}

std::optional<com::zintra::wolk::mediaengines::sdk::MeetingId> WDFMeetingImpl::meetingIdForJoinInfo(
    const std::optional<WDFMeetingJoinInfo>& joinInfo) const {
  if (!joinInfo) return std::nullopt;
  com::zintra::wolk::mediaengines::sdk::MeetingId meetingId;
  if (!joinInfo->livestreamID.empty()) {
    meetingId.set_livestream_id(joinInfo->livestreamID);
    return meetingId;
  }
  v1::VoskId* voskId = meetingId.mutable_vosk_id();
  if (!joinInfo->meetingURL.empty()) {
    voskId->set_type(v1::MEETING_URL);
    voskId->set_value(joinInfo->meetingURL);
    return meetingId;
  }
  std::string code = joinInfo->meetingCode;
  if (code.empty()) {
    auto space = collections_->spaceCollection()->resource();
    if (space) code = space->meeting_code();
  }
  if (code.empty()) {
    EUK_LOG_INFO("Could not construct a VoskId from available attributes.");
    return std::nullopt;
  }
  voskId->set_type(v1::MEETING_CODE_OR_ALIAS);
  voskId->set_value(code);
  return meetingId;
}
